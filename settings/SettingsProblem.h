#pragma once

#include <QString>

// Why a settings file could not be read or written, as a value: the station,
// presets and country file choice files report these instead of throwing,
// and the window or the command line words them.
struct SettingsProblem {
    enum Kind {
        Folder,          // the settings folder itself is refused; detail says why
        SymbolicLink,    // a link stands where the file should be; left alone
        NotARegularFile, // a folder, a pipe or a device stands there; left alone
        NotYours,        // another user's file; left alone
        System,          // the system refused: errorCode is the errno
        TooLarge,        // larger than such a file can be: not ours
        Malformed,       // line and reason say what cannot be read
    };
    enum Reason {
        NoReason,
        NotText,     // not UTF-8, or holding control characters
        NotAPlace,   // a station that is no locator or coordinates
        NoTarget,    // a preset line without a tab and a target
        EmptyName,   // a preset without a name
        NameTooLong, // a preset name longer than kMaxPresetNameLength
        BadTarget,   // a preset target that is empty or holds a tab
        BadPathFlag, // a preset's third field that is not "long"
        TooMany,     // more presets than kMaxPresets
        NotAPath,    // a country file choice that is no absolute path
    };

    Kind kind = System;
    QString path;
    int errorCode = 0;
    int line = 0;
    Reason reason = NoReason;
    QString detail; // Folder: the folder check's own words; Malformed: the line
};
