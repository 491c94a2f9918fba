/*
 * Runs go-to decisions through the real travel logic and compares the resulting log sentence word
 * for word. Rows give the target in the antenna's frame and the position in the controller's; the
 * test converts the target, lets Travel decide and has the decision described back in the
 * antenna's frame.
 */
#include "wording/TravelWording.h"

#include <QTest>

// What the log says when a go-to swings the antenna, waits at the end stop
// or turns the back of a bidirectional antenna, in the antenna's frame.
class TestTravelWording : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sentences_data();
    void sentences();
};

void TestTravelWording::sentences_data()
{
    QTest::addColumn<double>("offset");
    QTest::addColumn<int>("at");        // on the controller's travel
    QTest::addColumn<double>("target"); // in the antenna's frame
    QTest::addColumn<bool>("both");
    QTest::addColumn<QString>("said");
    QTest::newRow("swing") << 0.0 << 0 << 349.0 << false
                           << "Swinging 349 degrees the long way round to 349: the end stop at 0 "
                              "lies on the short way (11 degrees), and 349 is 11 degrees past it, "
                              "beyond the swing allowance of 10.";
    // The controller's target is 348.5, which is 11.5 degrees short of 360; adding the offset of
    // 10 turns its stop at 0 into 10.
    QTest::newRow("swing with an offset: the stop moves")
        << 10.0 << 0 << 358.5 << false
        << "Swinging 348.5 degrees the long way round to 358.5: the end stop at 10 lies on the "
           "short way (11.5 degrees), and 358.5 is 11.5 degrees past it, beyond the swing "
           "allowance of 10.";
    QTest::newRow("waiting at the stop")
        << 0.0 << 0 << 355.0 << false
        << "Waiting at the end stop at 0: the target 355 is 5 degrees past it, within the swing "
           "allowance of 10.";
    QTest::newRow("the back of a bidirectional antenna")
        << 0.0 << 100 << 250.0 << true
        << "Bidirectional: turning the back of the antenna to 250 (the front to 70), which needs "
           "less travel.";
    // The front needs 30 degrees and the back, at 310, needs 210, so the front turns as usual and
    // the sentence is empty.
    QTest::newRow("nothing to say") << 0.0 << 100 << 130.0 << true << "";
}

void TestTravelWording::sentences()
{
    QFETCH(double, offset);
    QFETCH(int, at);
    QFETCH(double, target);
    QFETCH(bool, both);
    QFETCH(QString, said);
    const angle::Travel travel;
    // The optionals are dereferenced unchecked, so rows must hold angles that fromDegrees accepts.
    const angle::FrameOffset frames = *angle::FrameOffset::fromDegrees(offset);
    angle::GoToRequest request;
    request.target = frames.toController(*angle::AntennaBearing::fromDegrees(target));
    // A row's 0 is passed as 360. The expected 349-degree swing to 349 requires it to resolve to
    // the low end of the travel.
    request.antenna = travel.positionOf(at == 0 ? 360 : at, angle::TravelPosition());
    request.ends = both ? angle::Ends::Both : angle::Ends::One;
    QCOMPARE(wording::describe(travel.decide(request), travel, frames), said);
}

QTEST_APPLESS_MAIN(TestTravelWording)
#include "tst_travelwording.moc"
