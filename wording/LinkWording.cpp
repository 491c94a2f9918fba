/*
 * Builds the sentence for a failed link action from a LinkError. describe() picks the frame by
 * kind and, when connecting or a command failed, lets reasonText() supply the cause; the two
 * not-open kinds name just the path. reasonText() has wording of its own for the causes it can
 * tell apart and falls back on system text for the rest.
 */
#include "wording/LinkWording.h"

#include "wording/SettingsWording.h"

#include <QCoreApplication>

#include <cerrno>

namespace wording {

namespace {

class Words {
    Q_DECLARE_TR_FUNCTIONS(Link)
};

QString reasonText(const LinkError &error)
{
    switch (error.reason) {
    case LinkError::NoSuchPort:
        return Words::tr("No such port");
    case LinkError::NotSerialDevice:
        return Words::tr("%1 is not a serial device").arg(error.path);
    case LinkError::InUse:
        return Words::tr("The port is in use by another program");
    case LinkError::AccessDenied:
        // Opens with the text for EACCES whatever errorCode holds; $USER stays as it is for the
        // operator's shell to fill in.
        return Words::tr("%1. Add your account to the dialout group: sudo adduser $USER dialout, "
                         "then log in again")
            .arg(systemErrorText(EACCES));
    case LinkError::StaleLock:
        // %1 stands here twice, and the one arg() call puts the lock file in both places.
        return Words::tr("The port is locked by a program that has ended (lock file %1 of user "
                         "%2): remove it (sudo rm %1) and try again")
            .arg(error.lockFile, error.lockOwner);
    case LinkError::NoSuchModel:
        return Words::tr("Hamlib has no rotator model %1").arg(error.subject);
    case LinkError::NoSuchHost:
        return Words::tr("No such host %1").arg(error.subject);
    case LinkError::SettingRefused:
        return Words::tr("Hamlib does not take the setting %1").arg(error.subject);
    case LinkError::NoAnswer:
        return Words::tr("The rotator does not answer");
    case LinkError::ProtocolError:
        return Words::tr("The rotator's answer was not understood");
    case LinkError::NotSupported:
        return Words::tr("The rotator has no such command");
    case LinkError::OutOfRange:
        return Words::tr("The position is outside the rotator's range");
    case LinkError::Rejected:
        return Words::tr("The rotator refused the command");
    case LinkError::System:
    case LinkError::NoReason:
        break;
    }
    // Text that came with the error wins; the error number is turned into words only when there is
    // none.
    if (!error.systemText.isEmpty())
        return error.systemText;
    return systemErrorText(error.errorCode);
}

} // namespace

QString describe(const LinkError &error)
{
    switch (error.kind) {
    case LinkError::NotOpen:
        return Words::tr("%1 is not open. Serial port is not connected.").arg(error.path);
    case LinkError::RotatorNotOpen:
        return Words::tr("%1 is not open. The rotator is not connected.").arg(error.path);
    case LinkError::CommandFailed:
        return Words::tr("%1 did not carry out the command. %2").arg(error.path, reasonText(error));
    case LinkError::CannotConnect:
        break;
    }
    // Path and reason go in with a single arg() call, so a path that itself holds "%2" is not
    // filled with the reason.
    return Words::tr("Cannot connect to %1 . %2").arg(error.path, reasonText(error));
}

} // namespace wording
