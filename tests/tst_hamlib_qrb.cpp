#include "HamlibPairs.h"
#include "geo/AimTarget.h"
#include "geo/GreatCircle.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

// Hamlib's own rotctl, asked again for every place and pair of the recorded
// table: the panel's numbers agree with what Hamlib computes here and now,
// not only with what it computed when the table was made.
class TestHamlibQrb : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void panelAgreesWithRotctl();

private:
    // The numbers rotctl printed for the commands, in order.
    QList<double> ask(const QStringList &commands);

    QString m_rotctl;
};

void TestHamlibQrb::initTestCase()
{
    m_rotctl = QStandardPaths::findExecutable(QStringLiteral("rotctl"));
    if (m_rotctl.isEmpty())
        QSKIP("Hamlib's rotctl is not installed (Debian package libhamlib-utils)");
}

QList<double> TestHamlibQrb::ask(const QStringList &commands)
{
    QProcess rotctl;
    rotctl.start(m_rotctl, QStringList{QStringLiteral("-m"), QStringLiteral("1")} + commands);
    if (!rotctl.waitForFinished(60000))
        return {};
    QList<double> numbers;
    for (const QByteArray &word : rotctl.readAllStandardOutput().simplified().split(' ')) {
        bool ok = false;
        const double value = word.toDouble(&ok);
        if (ok)
            numbers.append(value);
    }
    return numbers;
}

void TestHamlibQrb::panelAgreesWithRotctl()
{
    auto pointOf = [](const char *text) {
        const auto target = geo::resolveAim(QString::fromUtf8(text), nullptr);
        return target ? target->point : GeoPoint{};
    };
    auto arguments = [](const GeoPoint &point) {
        return QStringList{QString::number(point.longitude, 'f', 6),
                           QString::number(point.latitude, 'f', 6)};
    };

    // Hamlib's centre of every locator in the table...
    QStringList centreCommands;
    for (const HamlibLocator &locator : kHamlibLocators)
        centreCommands << QStringLiteral("l") << QString::fromUtf8(locator.locator);
    const QList<double> centres = ask(centreCommands);
    QCOMPARE(centres.size(), qsizetype(std::size(kHamlibLocators)) * 2);
    QHash<QString, GeoPoint> hamlibCentre;
    for (size_t i = 0; i < std::size(kHamlibLocators); ++i) {
        const GeoPoint centre{centres.at(qsizetype(2 * i + 1)), centres.at(qsizetype(2 * i))};
        const GeoPoint ours = pointOf(kHamlibLocators[i].locator);
        QVERIFY2(std::abs(ours.latitude - centre.latitude) < 1e-6 &&
                     std::abs(ours.longitude - centre.longitude) < 1e-6,
                 kHamlibLocators[i].locator);
        hamlibCentre.insert(QString::fromUtf8(kHamlibLocators[i].locator), centre);
    }

    // ...then bearing and distance of every pair, from those centres.
    auto hamlibPoint = [&](const char *text) {
        return hamlibCentre.value(QString::fromUtf8(text), pointOf(text));
    };
    QStringList qrbCommands;
    for (const HamlibPair &pair : kHamlibPairs)
        qrbCommands << QStringLiteral("B") << arguments(hamlibPoint(pair.from))
                    << arguments(hamlibPoint(pair.to));
    const QList<double> answers = ask(qrbCommands);
    QCOMPARE(answers.size(), qsizetype(std::size(kHamlibPairs)) * 2);
    for (size_t i = 0; i < std::size(kHamlibPairs); ++i) {
        const HamlibPair &pair = kHamlibPairs[i];
        const double distance = answers.at(qsizetype(2 * i));
        const double azimuth = answers.at(qsizetype(2 * i + 1));
        // The table still says what Hamlib says...
        QVERIFY2(std::abs(distance - pair.distanceKm) < 1e-3 && azimuth == pair.azimuth, pair.name);
        // ...and so does the panel, within a degree and a kilometre.
        const geo::GreatCircle ours = geo::greatCircle(pointOf(pair.from), pointOf(pair.to));
        QVERIFY2(std::abs(ours.distanceKm - distance) < 1, pair.name);
        const double gap = std::fmod(std::abs(ours.bearing - azimuth), 360.0);
        QVERIFY2(std::min(gap, 360 - gap) <= 1, pair.name);
        QCOMPARE(geo::wholeDegrees(ours.bearing), int(azimuth) % 360);
    }
}

QTEST_GUILESS_MAIN(TestHamlibQrb)
#include "tst_hamlib_qrb.moc"
