/*
 * Turns the choice of rotator into key=value lines and back. contentsOf() writes the lines in a
 * fixed order; parse() accepts them in any order, fills a StoredRotator as it goes and stops at
 * the first line it cannot take, returning that line with its number. load() and save() add only
 * the file access around these two, so the format can be used without a file.
 */
#include "settings/RotatorFile.h"

#include "settings/SettingsTextFile.h"

#include <QStringView>

namespace {

constexpr qsizetype kMaxBytes = 8192;
constexpr QChar kComment = u'#';
constexpr QChar kEquals = u'=';

const QString kKind = QStringLiteral("kind");
const QString kModel = QStringLiteral("model");
const QString kDevice = QStringLiteral("device");
const QString kSpeed = QStringLiteral("speed");
const QString kConf = QStringLiteral("conf");
const QString kController = QStringLiteral("controller");
const QString kHamlib = QStringLiteral("hamlib");

SettingsProblem malformed(const QString &path, int line, SettingsProblem::Reason reason,
                          const QString &detail)
{
    SettingsProblem problem;
    problem.kind = SettingsProblem::Malformed;
    problem.path = path;
    problem.line = line;
    problem.reason = reason;
    problem.detail = detail;
    return problem;
}

QByteArray line(const QString &key, const QString &value)
{
    return (key + kEquals + value).toUtf8() + '\n';
}

} // namespace

RotatorFile::RotatorFile(QString folder)
    : m_folder(std::move(folder))
{
}

QString RotatorFile::filePath() const
{
    return m_folder + QLatin1Char('/') + fileName();
}

QByteArray RotatorFile::contentsOf(const StoredRotator &rotator)
{
    QByteArray contents = line(kKind, rotator.kind == RotatorKind::Hamlib ? kHamlib : kController);
    // A value that is not set gets no line, while one that is set but empty is written as "model="
    // and reads back as set and empty.
    if (rotator.model)
        contents += line(kModel, *rotator.model);
    if (rotator.device)
        contents += line(kDevice, *rotator.device);
    if (rotator.speed)
        contents += line(kSpeed, *rotator.speed);
    for (const QString &setting : rotator.settings)
        contents += line(kConf, setting);
    return contents;
}

Result<StoredRotator, SettingsProblem> RotatorFile::parse(const QByteArray &bytes,
                                                          const QString &path)
{
    const auto lines = settings::textLines(bytes, path);
    if (!lines)
        return lines.error();
    StoredRotator rotator;
    // The line that gave the kind, 0 while there was none. It reveals a repeated kind and tells
    // where to point when the model is missing.
    int kindLine = 0;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QString &text = lines->at(i);
        const QStringView trimmed = QStringView(text).trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(kComment))
            continue;
        const int number = int(i) + 1;
        // The first "=" splits the line, so "conf=timeout=500" gives the key conf and the value
        // "timeout=500".
        const qsizetype equals = trimmed.indexOf(kEquals);
        if (equals < 0)
            return malformed(path, number, SettingsProblem::NotARotatorLine, text);
        const QString key = trimmed.left(equals).trimmed().toString();
        const QString value = trimmed.mid(equals + 1).trimmed().toString();
        // Points at the field the key belongs to, so the test for repeats and the assignment are
        // written once for model, device and speed.
        std::optional<QString> *single = nullptr;
        if (key == kKind) {
            if (kindLine > 0)
                return malformed(path, number, SettingsProblem::RepeatedKey, text);
            // The value may be in any case, the key may not: "kind=HAMLIB" is taken, "Kind=hamlib"
            // ends as NotARotatorKey.
            if (value.compare(kHamlib, Qt::CaseInsensitive) == 0)
                rotator.kind = RotatorKind::Hamlib;
            else if (value.compare(kController, Qt::CaseInsensitive) == 0)
                rotator.kind = RotatorKind::Controller;
            else
                return malformed(path, number, SettingsProblem::BadRotatorKind, text);
            kindLine = number;
            continue;
        }
        if (key == kConf) {
            // Order and duplicates are kept as they stand in the file.
            rotator.settings.append(value);
            continue;
        }
        if (key == kModel)
            single = &rotator.model;
        else if (key == kDevice)
            single = &rotator.device;
        else if (key == kSpeed)
            single = &rotator.speed;
        else
            return malformed(path, number, SettingsProblem::NotARotatorKey, text);
        // An empty value counts as given, so "speed=" followed by "speed=9600" is a repeat.
        if (single->has_value())
            return malformed(path, number, SettingsProblem::RepeatedKey, text);
        *single = value;
    }
    // Can be judged only after the last line, as the model may follow the kind. The kind starts as
    // Controller, so Hamlib here means a kind line was seen: kindLine is at least 1 and the index
    // is valid.
    if (rotator.kind == RotatorKind::Hamlib && !rotator.model)
        return malformed(path, kindLine, SettingsProblem::NoHamlibModel, lines->at(kindLine - 1));
    return rotator;
}

Result<StoredRotator, SettingsProblem> RotatorFile::load() const
{
    const auto bytes = settings::readSettingsFile(m_folder, fileName(), kMaxBytes);
    if (!bytes)
        return bytes.error();
    if (!bytes.value())
        return StoredRotator();
    return parse(**bytes, filePath());
}

std::optional<SettingsProblem> RotatorFile::save(const StoredRotator &rotator) const
{
    return settings::writeSettingsFile(m_folder, fileName(), contentsOf(rotator));
}
