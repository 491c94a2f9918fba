#pragma once

#include "settings/SettingsProblem.h"

#include <QMetaType>
#include <QString>

#include <optional>

// What the check of a typed power password found.
enum class PasswordCheck {
    Match,     // the typed text is exactly the password
    Mismatch,  // a trusted hash is stored and the text is not the password
    NotSet,    // no password file
    Untrusted, // the file or its folder is not safe, or its hash is not one we write
    Damaged,   // the file cannot be read or holds no hash
};

// The costs an argon2id hash was made with.
struct HashCosts {
    quint64 memoryKiB = 0;
    quint64 timeCost = 0;
    quint64 lanes = 0;
};

// The verdict on a typed password, as a value: the window words it.
struct PasswordVerdict {
    // Why a verdict is NotSet, Untrusted or Damaged, beyond the file missing.
    enum Fault {
        NoFault,
        FolderRefused,   // problem: the settings folder's (none named, someone else's, ...)
        FileRefused,     // problem: NotARegularFile, NotYours or OpenToOthers
        Unreadable,      // problem: System, the errno of the read
        Empty,           // the file is empty
        TooLong,         // longer than a password hash
        NotAHash,        // not an argon2id password hash
        OtherAlgorithm,  // algorithm: argon2i or argon2d
        OtherVersion,    // version: not 19 (1.3)
        CostsOutOfRange, // costs: outside what PowerPassword::store() writes, up to four times
        NoLibrary,       // libsodium could not be initialised
    };

    PasswordCheck check = PasswordCheck::NotSet;
    Fault fault = NoFault;
    QString path; // the password file
    SettingsProblem problem;
    QString algorithm;
    quint64 version = 0;
    HashCosts costs;
};

Q_DECLARE_METATYPE(PasswordVerdict)

// The password that guards the remote power commands. Only an argon2id hash
// is kept, in Vora.pwd inside the given folder (mode 0600). The file is
// used only when it is a regular file of the user's that group and others
// cannot write, in a safe settings folder (SettingsFolder), holding an
// argon2id hash whose costs lie between what store() writes (libsodium's
// interactive limits) and four times that. So a check never takes longer
// than about a second, and never blocks on a pipe.
//
// Safe to use from any thread: no shared mutable state, no GUI. check() is
// slow on purpose (the hash); run it off the GUI thread.
class PowerPassword {
public:
    // What store() writes, and four times that: the most a check may cost.
    static const HashCosts kLeastCosts;
    static const HashCosts kMostCosts;
    // argon2 1.3, the one libsodium writes.
    static constexpr quint64 kHashVersion = 19;

    explicit PowerPassword(QString folder);

    static QString fileName() { return QStringLiteral("Vora.pwd"); }
    QString filePath() const;

    // Compares typed, as a whole, with the stored password.
    PasswordVerdict check(const QString &typed) const;

    // Why no typed password can match now (no file, or one not trusted or
    // damaged), as check() would say it; nothing when a trusted hash is
    // stored. Quick: reads the file and computes no hash.
    std::optional<PasswordVerdict> problem() const;

    // A trusted hash is stored (check() would give Match or Mismatch).
    bool isSet() const;
    // check(typed) gives Match. Kept for callers that need only yes or no.
    bool verify(const QString &typed) const;

    // Why password cannot be a power password (PasswordRefused: empty, or
    // holding a control character such as NUL, tab, escape or DEL, which
    // cannot be typed into the panel); nothing when it can.
    static std::optional<SettingsProblem> problemWith(const QString &password);

    // Hashes and stores a new password, replacing whatever stood in the
    // file's place; nothing on success. Refuses what problemWith() refuses.
    std::optional<SettingsProblem> store(const QString &password) const;

private:
    QString m_folder;
};
