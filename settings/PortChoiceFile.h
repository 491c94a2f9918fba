#pragma once

#include <QString>

#include <stdexcept>

// An input/output error of the settings file, carrying the errno that caused it.
class EInOutError : public std::runtime_error {
public:
    explicit EInOutError(int errorCode);
    int ErrorCode() const { return m_errorCode; }

    // "File access denied" for EACCES, EPERM and EROFS, "I/O error %d" otherwise.
    static QString messageFor(int errorCode);

private:
    int m_errorCode;
};

// Vora.cfg: the list index of the port chosen last, one signed 32-bit
// little-endian integer and nothing else.
class PortChoiceFile {
public:
    // The file lives in folder (the settings folder in the program).
    explicit PortChoiceFile(const QString &folder);

    static QString fileName() { return QStringLiteral("Vora.cfg"); }
    QString filePath() const { return m_path; }

    // True when the file opens for reading and writing and closes cleanly.
    bool exists() const;

    // The stored index, or -1 when none is stored. A missing or unwritable
    // file is created empty first. Throws EInOutError.
    qint32 LoadPortChoice() const;

    // Creates or truncates the file and writes the index. Throws EInOutError.
    void SavePortChoice(qint32 index) const;

private:
    QString m_path;
};
