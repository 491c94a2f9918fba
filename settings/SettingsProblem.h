#pragma once

#include <QMetaType>
#include <QString>

// Why the settings folder or one of its files could not be used, as a value:
// the kind of trouble, the path it concerns, the system's error number, and
// what was found in the way. Nothing in settings/ throws or words a problem:
// the window and the command line say it (wording/SettingsWording).
struct SettingsProblem {
    enum Kind {
        NoFolder,           // nothing names a folder: no XDG_CONFIG_HOME, HOME or home of owner
        FolderNotMade,      // the folder was missing and cannot be made: errorCode
        FolderNotAFolder,   // something else stands at the folder's path: fileType
        FolderNotYours,     // the folder belongs to owner
        FolderLinkNotYours, // the folder is reached through a link that belongs to owner
        FolderOpenToOthers, // group or others may write to the folder: mode
        NotARegularFile,    // a link, a folder, a pipe or a device stands there: fileType
        NotYours,           // the file belongs to owner
        OpenToOthers,       // group or others may write to the file: mode
        System,             // the system refused: errorCode is the errno
        TooLarge,           // larger than such a file can be: not ours
        Malformed,          // line and reason say what cannot be read
        PasswordRefused,    // reason: why a new power password cannot be one
        NoPasswordLibrary,  // libsodium could not be initialised
        HashFailed,         // the password hash could not be made (not enough memory)
    };
    // What stands at a path, when it is not what it should be.
    enum class FileType {
        RegularFile,
        Folder,
        SymbolicLink,
        NamedPipe,
        CharacterDevice,
        BlockDevice,
        Socket,
        Unknown,
    };
    enum Reason {
        NoReason,
        NotText,          // not UTF-8, or holding control characters
        NotAPlace,        // a station that is no locator or coordinates
        NoTarget,         // a preset line without a tab and a target
        EmptyName,        // a preset without a name
        NameTooLong,      // a preset name longer than kMaxPresetNameLength
        BadTarget,        // a preset target that is empty or holds a tab
        BadPathFlag,      // a preset's third field that is not "long"
        TooMany,          // more presets than kMaxPresets
        NotAPath,         // a country file choice that is no absolute path
        NotAPortPath,     // Vora.port holding no path (empty, too long, more than one line)
        NotOnOrOff,       // Vora.map holding neither "on" nor "off"
        EmptyPassword,    // a new power password that is empty
        ControlCharacter, // a new power password with a control character in it
        NotAKeyValue,     // an antenna settings line that is not key=value
        UnknownKey,       // a key the antenna settings do not have
        RepeatedKey,      // an antenna setting given twice
        BadOffset,        // not a calibration offset (-180..180 degrees)
        BadPark,          // not a park position (a bearing 0..<360, or none)
        BadThreshold,     // not a movement threshold (0..20 degrees)
        BadAllowance,     // not a swing allowance (0..90 degrees)
        BadEndStop,       // not an end stop (north or none)
        BadBeamwidth,     // not a beamwidth (1..180 degrees)
        NotARotatorLine,  // a rotator choice line that is not key=value
        NotARotatorKey,   // a key the rotator choice does not have
        BadRotatorKind,   // a rotator kind other than controller or hamlib
        NoHamlibModel,    // a Hamlib rotator chosen without its model
    };

    Kind kind = System;
    QString path;
    int errorCode = 0;
    int line = 0;
    Reason reason = NoReason;
    FileType fileType = FileType::Unknown;
    uint owner = 0; // a user id
    uint mode = 0;  // the permission bits
    QString detail; // Malformed: the line as it was read

    static SettingsProblem system(int errorCode, const QString &path)
    {
        SettingsProblem problem;
        problem.kind = System;
        problem.errorCode = errorCode;
        problem.path = path;
        return problem;
    }
};

Q_DECLARE_METATYPE(SettingsProblem)
