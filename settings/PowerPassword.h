#pragma once

#include <QString>

// The password that guards the remote power commands. Only an argon2id hash
// is kept, in Vora.pwd inside the given folder (mode 0600).
class PowerPassword {
public:
    explicit PowerPassword(QString folder);

    static QString fileName() { return QStringLiteral("Vora.pwd"); }
    QString filePath() const;

    // A hash is stored and readable.
    bool isSet() const;

    // True only when typed is exactly the password; false when none is set.
    bool verify(const QString &typed) const;

    // Hashes and stores a new password. Throws std::runtime_error when the
    // password is empty or the file cannot be written.
    void store(const QString &password) const;

private:
    QString m_folder;
};
