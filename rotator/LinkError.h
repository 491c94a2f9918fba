#pragma once

#include <QMetaType>
#include <QString>

// Why the link to the controller failed, as a value: what was asked, the
// port's path, the reason, the system's error number and, where the platform
// gives only words, its words. Nothing in rotator/ words a failure: the
// window, the command line and the panel without a window say it
// (wording/LinkWording). A rotator that Hamlib drives (hamlib/) fails in the
// same terms, with a few reasons of its own; its path is its device.
struct LinkError {
    enum Kind {
        CannotConnect, // opening the port failed
        NotOpen,       // a command with no port open
        // A rotator that Hamlib drives:
        RotatorNotOpen, // a command while it is not open
        CommandFailed,  // a command it did not carry out
    };
    enum Reason {
        NoReason,
        NoSuchPort,      // no path at all
        NotSerialDevice, // something other than a serial device is at the path (ENOTTY)
        InUse,           // another program holds the port (its lock, or EBUSY)
        AccessDenied,    // the account may not open the device (EACCES)
        StaleLock,       // lockFile, of lockOwner, is left by a program that has ended
        System,          // anything else: errorCode when known, systemText as the platform says it
        // A rotator that Hamlib drives:
        NoSuchModel,    // Hamlib has no rotator model subject
        NoSuchHost,     // the host subject cannot be looked up
        SettingRefused, // Hamlib refused the setting subject ("key=value")
        NoAnswer,       // the rotator did not answer in time
        ProtocolError,  // its answer was not understood
        NotSupported,   // the rotator has no such command
        OutOfRange,     // the position is outside the rotator's range
        Rejected,       // the rotator refused the command
    };

    Kind kind = CannotConnect;
    QString path;
    Reason reason = NoReason;
    int errorCode = 0;
    QString systemText;
    QString lockFile;
    QString lockOwner;
    // What the reason names, where it names something (the model, the host,
    // the setting).
    QString subject;
};

Q_DECLARE_METATYPE(LinkError)
