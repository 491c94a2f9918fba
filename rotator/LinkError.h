#pragma once

#include <QMetaType>
#include <QString>

// Why the link to the controller failed, as a value: what was asked, the
// port's path, the reason, the system's error number and, where the platform
// gives only words, its words. Nothing in rotator/ words a failure: the
// window, the command line and the panel without a window say it
// (wording/LinkWording).
struct LinkError {
    enum Kind {
        CannotConnect, // opening the port failed
        NotOpen,       // a command with no port open
    };
    enum Reason {
        NoReason,
        NoSuchPort,      // no path at all
        NotSerialDevice, // something other than a serial device is at the path (ENOTTY)
        InUse,           // another program holds the port (its lock, or EBUSY)
        AccessDenied,    // the account may not open the device (EACCES)
        StaleLock,       // lockFile, of lockOwner, is left by a program that has ended
        System,          // anything else: errorCode when known, systemText as the platform says it
    };

    Kind kind = CannotConnect;
    QString path;
    Reason reason = NoReason;
    int errorCode = 0;
    QString systemText;
    QString lockFile;
    QString lockOwner;
};

Q_DECLARE_METATYPE(LinkError)
