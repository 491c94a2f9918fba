/*
 * Turns the problems and verdicts of the settings code into translated messages for the operator.
 * The describe() for a SettingsProblem picks a sentence by kind and fills it from small formatters
 * for reasons, errors, owners, modes and file types. The describe() for a PasswordVerdict first
 * works out a reason from the fault, borrowing the other one where a settings problem lies behind
 * it, then sets that reason in a sentence chosen by the check. The only state that changes is the
 * panel's command, which setPanelProgram() has to set before a message quotes it.
 */
#include "wording/SettingsWording.h"

#include "angle/AntennaSettings.h"
#include "settings/UserAccount.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <unistd.h>

namespace wording {

namespace {

// Gives the free functions here a static tr() without a QObject. The name in the macro is the
// context under which translations are looked up, so changing it would lose the existing ones.
class Words {
    Q_DECLARE_TR_FUNCTIONS(Settings)
};

// How the operator starts the panel from a shell (setPanelProgram()).
QString &panelCommand()
{
    // Built on the first call and handed out by reference: setPanelProgram() assigns through it,
    // and setPasswordCommand() then reads the new value.
    static QString command = QStringLiteral("ombrelbeam");
    return command;
}

// Goes by the effective uid, so a panel run through sudo speaks of root and not of the account
// that typed the command.
QString you()
{
    return userText(::geteuid());
}

QString modeText(uint mode)
{
    // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
    // The rest is printed in octal, padded to four digits: 0100664 becomes "0664".
    return QStringLiteral("%1").arg(mode & 07777, 4, 8, QLatin1Char('0'));
}

// The path as one word for a shell command in a message.
QString quotedForShell(const QString &path)
{
    // A list of what may stay bare, not of what must be quoted: a space, "$", "~" or an accented
    // letter is absent and so brings on the quotes.
    static const QString plain =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+,:@%");
    // An empty path has to become '' because a bare empty word would vanish from the command.
    bool needsQuotes = path.isEmpty();
    for (const QChar c : path)
        needsQuotes = needsQuotes || !plain.contains(c);
    if (!needsQuotes)
        return path;
    QString quoted = path;
    // Within single quotes the shell takes everything literally except the quote itself. Each one
    // therefore closes the quoting, adds an escaped quote and opens it again: /tmp/ann's becomes
    // '/tmp/ann'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

// Keeps the short name when the shell would find this same program by it, and otherwise stores the
// absolute path. The path is quoted here, once, so that setPasswordCommand() can append its option
// as it is.
void setPanelProgram(const QString &path)
{
    const QFileInfo program(path);
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ombrelbeam"));
    // Canonical paths are compared so that a symbolic link in a PATH folder still counts as the
    // same program. The test for an empty result comes first, since there is then no file to
    // compare.
    const bool foundByName = !path.isEmpty() && !found.isEmpty() &&
                             QFileInfo(found).canonicalFilePath() == program.canonicalFilePath();
    // The condition groups as (empty path or found by name), then the choice. For /home/ann/my
    // build/ombrelbeam, not on PATH, the result is '/home/ann/my build/ombrelbeam' with its
    // quotes.
    panelCommand() = path.isEmpty() || foundByName ? QStringLiteral("ombrelbeam")
                                                   : quotedForShell(program.absoluteFilePath());
}

QString setPasswordCommand()
{
    return panelCommand() + QStringLiteral(" --set-power-password");
}

// The texts start in lower case and have no full stop, because describe() sets them after a colon
// and adds the stop itself. A new text should keep to that form.
QString reasonText(SettingsProblem::Reason reason)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new reason. Until it has a case it gets the general text at the end, as NoReason does.
    switch (reason) {
    case SettingsProblem::NoReason:
        break;
    case SettingsProblem::NotText:
        return Words::tr("it is not UTF-8 text without control characters");
    case SettingsProblem::NotAPlace:
        return Words::tr("it is not a locator or coordinates");
    case SettingsProblem::NoTarget:
        return Words::tr("a preset needs a name, a tab and what it aims at");
    case SettingsProblem::EmptyName:
        return Words::tr("a preset has no name");
    case SettingsProblem::NameTooLong:
        return Words::tr("a preset's name is too long");
    case SettingsProblem::BadTarget:
        return Words::tr("a preset aims at nothing, or at too long a text");
    case SettingsProblem::BadPathFlag:
        return Words::tr("after the target only \"long\" may follow");
    case SettingsProblem::TooMany:
        return Words::tr("there are more than ten presets");
    case SettingsProblem::NotAPath:
        return Words::tr("it is not one absolute path");
    case SettingsProblem::NotAPortPath:
        return Words::tr("it holds no port path");
    case SettingsProblem::NotOnOrOff:
        return Words::tr("it says neither \"on\" nor \"off\"");
    case SettingsProblem::EmptyPassword:
        return Words::tr("the power password must not be empty");
    case SettingsProblem::ControlCharacter:
        return Words::tr(
            "the power password must not contain control characters (such as NUL, tab, "
            "escape or DEL), which cannot be typed into the panel");
    case SettingsProblem::NotAKeyValue:
        return Words::tr("a line must be a key, \"=\" and a value, such as offset=10");
    case SettingsProblem::UnknownKey:
        return Words::tr("the key is not one of offset, park, threshold, allowance, stop and "
                         "beamwidth");
    case SettingsProblem::RepeatedKey:
        return Words::tr("the key is given twice");
    case SettingsProblem::BadOffset:
        return Words::tr("the offset is a number of degrees from -180 to 180, with at most one "
                         "decimal");
    case SettingsProblem::BadPark:
        return Words::tr("the park position is a bearing from 0 to 359.9 degrees, with at most "
                         "one decimal, or none");
    case SettingsProblem::BadThreshold:
        // The limit comes from the constant in angle::Travel, so the sentence follows when that is
        // changed.
        return Words::tr("the threshold is a number of degrees from 0 to %1, with at most one "
                         "decimal")
            .arg(angle::Travel::kMaxThreshold);
    case SettingsProblem::BadAllowance:
        return Words::tr("the swing allowance is a number of degrees from 0 to %1, with at most "
                         "one decimal")
            .arg(angle::Travel::kMaxSwingAllowance);
    case SettingsProblem::BadEndStop:
        return Words::tr("the end stop is north or none");
    case SettingsProblem::BadBeamwidth:
        // Each arg() call fills the lowest placeholder still left, so the minimum has to come
        // before the maximum.
        return Words::tr("the beamwidth is a number of degrees from %1 to %2, with at most one "
                         "decimal")
            .arg(angle::AntennaSettings::kMinBeamwidth)
            .arg(angle::AntennaSettings::kMaxBeamwidth);
    case SettingsProblem::NotARotatorLine:
        // Same sentence as for NotAKeyValue, but with an example that fits the rotator's keys.
        return Words::tr("a line must be a key, \"=\" and a value, such as model=603");
    case SettingsProblem::NotARotatorKey:
        return Words::tr("the key is not one of kind, model, device, speed and conf");
    case SettingsProblem::BadRotatorKind:
        return Words::tr("the kind is controller or hamlib");
    case SettingsProblem::NoHamlibModel:
        return Words::tr("a rotator Hamlib drives needs its model (model=N)");
    }
    return Words::tr("it cannot be read");
}

namespace {

// Why the password file itself is not trusted, and what to do first.
QString untrustedFileText(const SettingsProblem &problem, QString *advice)
{
    // Writes to advice only where something must be done before the password can be set again; in
    // the other cases the caller's default stands.
    switch (problem.kind) {
    case SettingsProblem::NotARegularFile:
        // The advice ends in "with" because the caller puts a colon and the command after it.
        if (problem.fileType == SettingsProblem::FileType::Folder) {
            *advice = Words::tr("Remove the folder, then set the password again with");
            return Words::tr("it is a folder, not a regular file");
        }
        // Has its own text, so that a link is named without the "not a regular file" that follows
        // the other types.
        if (problem.fileType == SettingsProblem::FileType::SymbolicLink)
            return Words::tr("it is a symbolic link");
        return Words::tr("it is %1, not a regular file").arg(fileTypeText(problem.fileType));
    case SettingsProblem::NotYours:
        return Words::tr("it belongs to %1, not to you (%2)").arg(ownerText(problem.owner), you());
    case SettingsProblem::OpenToOthers:
        return Words::tr("it can be written by group or others (mode %1)")
            .arg(modeText(problem.mode));
    default:
        return describe(problem);
    }
}

} // namespace

QString systemErrorText(int errorCode)
{
    // Qt reads -1 as "use the current errno", so callers should pass the number they saved when
    // the call failed.
    const QString text = qt_error_string(errorCode);
    // Falls back to the number, so that a message does not break off after its colon.
    if (text.isEmpty())
        return Words::tr("Unknown error %1").arg(errorCode);
    return text;
}

QString errorNumberText(int errorCode)
{
    // These three share one plain text without a number. Any other code shows both, so ENOENT
    // gives "I/O error 2: " and the system's text.
    if (errorCode == EACCES || errorCode == EPERM || errorCode == EROFS)
        return Words::tr("File access denied");
    // The number goes in first and the system's text last, so a percent sign in that text is not
    // taken for a placeholder.
    return Words::tr("I/O error %1: %2").arg(errorCode).arg(systemErrorText(errorCode));
}

// Uses a comma and no brackets because the messages set it in brackets themselves: "not to you
// (ann, uid 1000)".
QString userText(uint uid)
{
    const QString name = settings::accountName(uid_t(uid));
    if (name.isEmpty())
        return Words::tr("uid %1").arg(uid);
    return Words::tr("%1, uid %2").arg(name).arg(uid);
}

// Meant for running text such as "belongs to user ann (uid 1000)", where userText() would read
// badly.
QString ownerText(uint uid)
{
    const QString name = settings::accountName(uid_t(uid));
    if (name.isEmpty())
        return Words::tr("uid %1").arg(uid);
    return Words::tr("user %1 (uid %2)").arg(name).arg(uid);
}

QString fileTypeText(SettingsProblem::FileType type)
{
    using Type = SettingsProblem::FileType;
    switch (type) {
    case Type::RegularFile:
        return Words::tr("a file");
    case Type::Folder:
        return Words::tr("a folder");
    case Type::SymbolicLink:
        return Words::tr("a symbolic link");
    case Type::NamedPipe:
        return Words::tr("a named pipe (FIFO)");
    case Type::CharacterDevice:
        return Words::tr("a character device");
    case Type::BlockDevice:
        return Words::tr("a block device");
    case Type::Socket:
        return Words::tr("a socket");
    // Shares the text after the switch with any value that has no case.
    case Type::Unknown:
        break;
    }
    return Words::tr("an unknown kind of file");
}

// Picks the message by kind and reads only the fields which that kind needs, such as owner, mode
// or errorCode; the caller must have filled those.
QString describe(const SettingsProblem &problem)
{
    switch (problem.kind) {
    case SettingsProblem::NoFolder:
        return Words::tr(
                   "No settings folder: neither XDG_CONFIG_HOME nor HOME names an absolute folder, "
                   "and the password database has no usable home folder for %1. Set HOME or "
                   "XDG_CONFIG_HOME and try again.")
            .arg(userText(problem.owner));
    case SettingsProblem::FolderNotMade:
        // Both strings go in with one arg() call, which replaces them in a single pass: a "%2" in
        // the folder's name stays as it is.
        return Words::tr("Cannot create the settings folder %1: %2")
            .arg(problem.path, errorNumberText(problem.errorCode));
    case SettingsProblem::FolderNotAFolder:
        return Words::tr(
                   "The settings folder %1 is %2, not a folder. Move it away and start the panel "
                   "again, which makes a new folder.")
            .arg(problem.path, fileTypeText(problem.fileType));
    case SettingsProblem::FolderLinkNotYours:
        return Words::tr(
                   "The settings folder %1 is a symbolic link that belongs to %2, not to you (%3), "
                   "so the settings behind it are not used. Remove the link and try again.")
            .arg(problem.path, ownerText(problem.owner), you());
    case SettingsProblem::FolderNotYours:
        return Words::tr(
                   "The settings folder %1 belongs to %2, not to you (%3), so the settings in it "
                   "are not used. Run the panel as that user, or set XDG_CONFIG_HOME to a folder "
                   "of your own.")
            .arg(problem.path, ownerText(problem.owner), you());
    case SettingsProblem::FolderOpenToOthers:
        // The path appears twice, plain for reading and quoted within the command, so that a
        // folder with a space in its name can still be pasted into a shell.
        return Words::tr(
                   "The settings folder %1 can be written by group or others (mode %2), so the "
                   "settings in it are not used. Make it private with \"chmod go-w %3\" and try "
                   "again.")
            .arg(problem.path, modeText(problem.mode), quotedForShell(problem.path));
    case SettingsProblem::NotARegularFile:
        return Words::tr("%1 is %2, not a regular file; it is left alone. Remove it and try again.")
            .arg(problem.path, fileTypeText(problem.fileType));
    case SettingsProblem::NotYours:
        return Words::tr(
                   "%1 belongs to %2, not to you (%3); it is left alone. Remove it and try again.")
            .arg(problem.path, ownerText(problem.owner), you());
    case SettingsProblem::OpenToOthers:
        return Words::tr(
                   "%1 can be written by group or others (mode %2), so it is not used. Make it "
                   "private with \"chmod go-w %3\" and try again.")
            .arg(problem.path, modeText(problem.mode), quotedForShell(problem.path));
    case SettingsProblem::System:
        // Without a path the brackets are left out, so the text does not end in "()".
        if (problem.path.isEmpty())
            return errorNumberText(problem.errorCode);
        return Words::tr("%1 (%2)").arg(errorNumberText(problem.errorCode), problem.path);
    case SettingsProblem::TooLarge:
        return Words::tr(
                   "%1 is too large to be one of the panel's settings files; it is left alone.")
            .arg(problem.path);
    case SettingsProblem::Malformed:
        if (problem.line == 0)
            return Words::tr("%1 cannot be read: %2.")
                .arg(problem.path, reasonText(problem.reason));
        return Words::tr("%1, line %2, cannot be read: %3.")
            .arg(problem.path)
            .arg(problem.line)
            .arg(reasonText(problem.reason));
    case SettingsProblem::PasswordRefused:
        // Returned alone, without a path or line: the reason is about a password that was offered,
        // not about text in a file.
        return reasonText(problem.reason);
    case SettingsProblem::NoPasswordLibrary:
        return Words::tr("The password library (libsodium) could not be initialised");
    case SettingsProblem::HashFailed:
        return Words::tr("Cannot hash the power password (not enough memory)");
    }
    // Reached only by a kind without a case; the caller then gets an empty string.
    return QString();
}

// Works in two steps. The switch on the fault either returns a finished message or fills in
// reason, and the switch on the check then chooses the sentence around it. Only the Untrusted
// sentence uses advice.
QString describe(const PasswordVerdict &verdict)
{
    QString advice = Words::tr("Set the password again with");
    QString reason;
    switch (verdict.fault) {
    // Leaves reason empty, which suits Match, Mismatch and NotSet, whose texts do not use it.
    case PasswordVerdict::NoFault:
        break;
    // The trouble lies with the folder, and its own message already says what to do, so nothing
    // about the password file is added.
    case PasswordVerdict::FolderRefused:
        return describe(verdict.problem);
    case PasswordVerdict::FileRefused:
        reason = untrustedFileText(verdict.problem, &advice);
        break;
    case PasswordVerdict::Unreadable:
        // A system error is put in without its path, since the sentence around it names the file
        // already; describe() would repeat it.
        reason = Words::tr("it cannot be read (%1)")
                     .arg(verdict.problem.kind == SettingsProblem::System
                              ? errorNumberText(verdict.problem.errorCode)
                              : describe(verdict.problem));
        break;
    case PasswordVerdict::Empty:
        reason = Words::tr("it is empty");
        break;
    case PasswordVerdict::TooLong:
        reason = Words::tr("it is longer than a password hash");
        break;
    case PasswordVerdict::NotAHash:
        reason = Words::tr("it does not hold an argon2id password hash");
        break;
    case PasswordVerdict::OtherAlgorithm:
        reason = Words::tr("it holds an %1 hash; only argon2id is used").arg(verdict.algorithm);
        break;
    case PasswordVerdict::OtherVersion:
        reason = Words::tr("it holds an argon2id hash of version %1; only version %2 is used")
                     .arg(verdict.version)
                     .arg(PowerPassword::kHashVersion);
        break;
    case PasswordVerdict::CostsOutOfRange:
        // The arg() calls must stay in the order of the placeholders: the three costs found, the
        // command, then the least and most memory and the least and most time. The single lane is
        // written into the text and is not taken from a constant.
        reason =
            Words::tr("its costs (memory %1 KiB, time %2, lanes %3) are outside what %4 writes "
                      "(memory %5 to %6 KiB, time %7 to %8, 1 lane)")
                .arg(verdict.costs.memoryKiB)
                .arg(verdict.costs.timeCost)
                .arg(verdict.costs.lanes)
                .arg(setPasswordCommand())
                .arg(PowerPassword::kLeastCosts.memoryKiB)
                .arg(PowerPassword::kMostCosts.memoryKiB)
                .arg(PowerPassword::kLeastCosts.timeCost)
                .arg(PowerPassword::kMostCosts.timeCost);
        break;
    // Returns before the check is looked at, because a library that did not start says nothing
    // about the file.
    case PasswordVerdict::NoLibrary:
        return Words::tr("The password library (libsodium) could not be initialised");
    }

    switch (verdict.check) {
    case PasswordCheck::Match:
        return QString();
    case PasswordCheck::Mismatch:
        return Words::tr("Bad password");
    case PasswordCheck::NotSet:
        return Words::tr("No power password is set (%1 does not exist). Set one with: %2")
            .arg(verdict.path, setPasswordCommand());
    // For a folder in the file's place this reads: "... is not trusted: it is a folder, not a
    // regular file. Remove the folder, then set the password again with: ombrelbeam
    // --set-power-password".
    case PasswordCheck::Untrusted:
        return Words::tr("The power password file %1 is not trusted: %2. %3: %4")
            .arg(verdict.path, reason, advice, setPasswordCommand());
    case PasswordCheck::Damaged:
        return Words::tr(
                   "The power password file %1 is damaged: %2. Set the password again with: %3")
            .arg(verdict.path, reason, setPasswordCommand());
    }
    return QString();
}

} // namespace wording
