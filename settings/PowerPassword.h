#pragma once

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

struct PasswordVerdict {
    PasswordCheck check;
    // For the operator: empty on Match, "Bad password" on Mismatch; otherwise
    // names the file, says what is wrong and how to set the password again.
    QString message;
};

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

    // Why password cannot be a power password (empty, or holding a control
    // character such as NUL, tab, escape or DEL, which cannot be typed into
    // the panel); empty when it can.
    static QString problemWith(const QString &password);

    // Hashes and stores a new password, replacing whatever stood in the
    // file's place. Throws std::runtime_error (EInOutError for the file) when
    // problemWith() finds a problem or the file cannot be written.
    void store(const QString &password) const;

private:
    QString m_folder;
};
