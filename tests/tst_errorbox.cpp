/*
 * Checks how an error message is worded for display, then shows a real box and checks its icon,
 * title and text. answeringBoxes() runs the call, answers the boxes that come up and returns what
 * they showed, so a modal box does not hold up the test.
 */
#include "support/ModalBoxes.h"
#include "ui/ErrorBox.h"

#include <QApplication>
#include <QTest>

class TestErrorBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fullStopRule_data();
    void fullStopRule();
    void boxIsCriticalAndTheProgramGoesOn();
};

// The rule compares the last character with the full stop (46): one above it gets a stop added,
// such as "/" (47) or a letter; the stop itself, ")" (41) and a blank (32) do not. An empty
// message has no last character and stays empty.
void TestErrorBox::fullStopRule_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter at the end") << "I/O error 2"
                                       << "I/O error 2.";
    QTest::newRow("full stop already") << "Serial port is not connected."
                                       << "Serial port is not connected.";
    QTest::newRow("letter") << "File access denied"
                            << "File access denied.";
    QTest::newRow("closing bracket is below the full stop") << "failed (busy)"
                                                            << "failed (busy)";
    QTest::newRow("slash is above it") << "/dev/ttyS1"
                                       << "/dev/ttyS1.";
    QTest::newRow("blank") << "ends with a blank "
                           << "ends with a blank ";
    QTest::newRow("empty") << ""
                           << "";
}

void TestErrorBox::fullStopRule()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(errorBoxText(message), shown);
}

void TestErrorBox::boxIsCriticalAndTheProgramGoesOn()
{
    // The box takes its title from the application name.
    QApplication::setApplicationName(QStringLiteral("Ombrelbeam"));
    bool ranAfter = false;
    const QList<SeenBox> boxes = answeringBoxes([&] {
        showErrorBox(nullptr, QStringLiteral("Cannot connect to /dev/ttyS1 . busy"));
        ranAfter = true;
    });
    // Reached only if showErrorBox() returned to its caller.
    QVERIFY(ranAfter);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().icon, QMessageBox::Critical);
    QCOMPARE(boxes.first().title, QStringLiteral("Ombrelbeam"));
    QCOMPARE(boxes.first().text, QStringLiteral("Cannot connect to /dev/ttyS1 . busy."));
}

QTEST_MAIN(TestErrorBox)
#include "tst_errorbox.moc"
