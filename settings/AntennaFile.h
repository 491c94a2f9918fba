#pragma once

#include "angle/AntennaSettings.h"
#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

// Vora.antenna: the antenna's settings, one "key=value" a line, UTF-8:
//
//   offset=0        calibration offset, -180..180 degrees
//   park=none       park position, a bearing 0..359.9, or none
//   threshold=1     movement threshold, 0..20 degrees
//   allowance=10    swing allowance past the end stop, 0..90 degrees
//   stop=north      end stop at north, or none (turns freely)
//   beamwidth=60    1..180 degrees
//
// Numbers are degrees with at most one decimal, after a point or a comma;
// blanks around keys and values, blank lines and lines starting with "#" are
// allowed. A key left out keeps its default; no file at all means the
// defaults. Kept under the settings folder's rules (SettingsTextFile) and
// written whole, every key in the order above.
class AntennaFile {
public:
    enum class Key { Offset, Park, Threshold, Allowance, EndStop, Beamwidth };

    explicit AntennaFile(QString folder);

    static QString fileName() { return QStringLiteral("Vora.antenna"); }
    QString filePath() const;

    // The stored settings; the defaults when there is no file. A file that
    // cannot be read gives the problem (a damaged one its line), and the
    // caller keeps the defaults meanwhile.
    Result<angle::AntennaSettings, SettingsProblem> load() const;

    // Replaces the file with settings; empty on success.
    std::optional<SettingsProblem> save(const angle::AntennaSettings &settings) const;

    // The file's text, and the settings a text holds (path names the file
    // in a problem).
    static QByteArray contentsOf(const angle::AntennaSettings &settings);
    static Result<angle::AntennaSettings, SettingsProblem> parse(const QByteArray &bytes,
                                                                 const QString &path);

    // The keys in the file's order, and their names.
    static QList<Key> keys();
    static QString nameOf(Key key);
    static std::optional<Key> keyNamed(QStringView name);

    // Takes one value as the file and the command line write it ("10",
    // "-3.5", "12,5", "none", "north") into settings. NoReason when taken;
    // otherwise why it is none, and settings are left as they were.
    static SettingsProblem::Reason take(Key key, QStringView value,
                                        angle::AntennaSettings *settings);
    // Takes "key=value"; key tells which key it named, when it named one.
    static SettingsProblem::Reason takePair(QStringView pair, angle::AntennaSettings *settings,
                                            std::optional<Key> *key = nullptr);

    // A value as the file writes it: "10", "-3.5", "none", "north".
    static QString valueText(Key key, const angle::AntennaSettings &settings);
    // A number of degrees as the file writes it, to a tenth: "10", "-3.5".
    static QString degreesText(double degrees);

private:
    QString m_folder;
};
