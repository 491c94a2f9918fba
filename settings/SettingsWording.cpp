/*
 * Turns a SettingsProblem into the sentence the user sees. describe() picks a translated pattern
 * by the problem's kind and fills in the path. For malformed text it adds the line number and a
 * clause from reasonText(), and for most system errors the words of systemErrorText().
 */
#include "settings/SettingsWording.h"

#include "settings/EInOutError.h"

#include <QCoreApplication>

#include <cerrno>

namespace settings {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Settings", text);
}

// Gives a clause, not a sentence: describe() sets it after a colon and adds the full stop, so it
// begins in lower case and ends without one. A reason that has no case gets the general phrase at
// the end.
QString reasonText(SettingsProblem::Reason reason)
{
    switch (reason) {
    case SettingsProblem::NoReason:
        break;
    case SettingsProblem::NotText:
        return tr("it is not UTF-8 text without control characters");
    case SettingsProblem::NotAPlace:
        return tr("it is not a locator or coordinates");
    case SettingsProblem::NoTarget:
        return tr("a preset needs a name, a tab and what it aims at");
    case SettingsProblem::EmptyName:
        return tr("a preset has no name");
    case SettingsProblem::NameTooLong:
        return tr("a preset's name is too long");
    case SettingsProblem::BadTarget:
        return tr("a preset aims at nothing, or at too long a text");
    case SettingsProblem::BadPathFlag:
        return tr("after the target only \"long\" may follow");
    case SettingsProblem::TooMany:
        return tr("there are more than ten presets");
    case SettingsProblem::NotAPath:
        return tr("it is not one absolute path");
    }
    return tr("it cannot be read");
}

} // namespace

QString describe(const SettingsProblem &problem)
{
    switch (problem.kind) {
    case SettingsProblem::Folder:
        return problem.detail.isEmpty()
                   ? tr("The settings folder %1 cannot be used.").arg(problem.path)
                   : problem.detail;
    case SettingsProblem::SymbolicLink:
        return tr("%1 is a symbolic link, not a regular file; it is left alone. Remove it and "
                  "try again.")
            .arg(problem.path);
    case SettingsProblem::NotARegularFile:
        return tr("%1 is not a regular file; it is left alone. Remove it and try again.")
            .arg(problem.path);
    case SettingsProblem::NotYours:
        return tr("%1 belongs to another user; it is left alone. Remove it and try again.")
            .arg(problem.path);
    case SettingsProblem::System:
        // Refused permission and a read-only file system share one wording; another error, such as
        // ENOSPC, goes on to the system's own text.
        if (problem.errorCode == EACCES || problem.errorCode == EPERM || problem.errorCode == EROFS)
            return tr("File access denied (%1)").arg(problem.path);
        return tr("%1: %2").arg(problem.path, systemErrorText(problem.errorCode));
    case SettingsProblem::TooLarge:
        return tr("%1 is too large to be one of the panel's settings files; it is left alone.")
            .arg(problem.path);
    case SettingsProblem::Malformed:
        return tr("%1, line %2, cannot be read: %3.")
            .arg(problem.path)
            .arg(problem.line)
            .arg(reasonText(problem.reason));
    }
    return QString();
}

} // namespace settings
