#pragma once

#include "settings/EInOutError.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

// The settings folder, Tavrin, holding Vora.cfg (PortChoiceFile), Vora.port
// (PortPathFile), Vora.pwd (PowerPassword), Vora.qth (StationFile),
// Vora.presets (PresetsFile) and Vora.countryfile (CountryFileChoice).
// location() says where it is; ensure() makes it at start when it is missing.
//
// Opened, it is checked once: it must be a folder of the effective user's that neither group nor
// others can write to (a symbolic link to it must be the user's too). Files in it are reached
// through the folder's descriptor, never through a symbolic link and never with a call that can
// block, and only regular files of the user's are read or written: nothing outside the folder is
// created, truncated or read. Every failure throws EInOutError with a message that names the path
// and says what is wrong.
//
// Thread-safe in the sense that matters: an object shares nothing with
// another, so each thread can use its own.
class SettingsFolder {
public:
    // The folder from the given values: $XDG_CONFIG_HOME/Tavrin, else
    // $HOME/.config/Tavrin, else <accountHome>/.config/Tavrin, taking the first
    // base that is an absolute path other than "/". Empty when none is.
    static QString locationFor(const QString &xdgConfigHome, const QString &home,
                               const QString &accountHome);
    // The folder for this process: XDG_CONFIG_HOME, HOME, then the home folder
    // of the effective user's entry in the password database. Empty when none
    // of them gives one (noLocationMessage() says why).
    static QString location();
    // Why location() is empty, and what to do about it.
    static QString noLocationMessage();
    // Creates the folder (mode 0700, with any missing parents) when it is
    // missing, then checks it as every read and write will. Returns false and
    // fills error when it cannot be made or must not be used; an existing
    // folder's mode is never changed.
    static bool ensure(QString *error = nullptr);

    // Throws EInOutError when path is empty, missing, not a folder, someone
    // else's or writable by group or others.
    explicit SettingsFolder(const QString &path);
    ~SettingsFolder();
    SettingsFolder(const SettingsFolder &) = delete;
    SettingsFolder &operator=(const SettingsFolder &) = delete;

    QString path() const { return m_path; }
    QString filePath(const QString &name) const;

    // An open regular file of the user's; closed when it goes.
    class File {
    public:
        File(File &&other) noexcept;
        File &operator=(File &&) = delete;
        ~File();

        const struct stat &status() const { return m_status; }
        // Up to maxBytes from the current position (fewer only at the end).
        QByteArray read(qsizetype maxBytes);
        void truncate();
        void write(const QByteArray &bytes);
        // Closes now, reporting an error a late write may bring.
        void close();

    private:
        friend class SettingsFolder;
        File(int fd, QString path, const struct stat &status);

        int m_fd;
        QString m_path;
        struct stat m_status;
    };

    // The entry's own status (a link is not followed); nothing when it is missing.
    std::optional<struct stat> status(const QString &name) const;

    // What is wrong with an entry of that status: a symbolic link, not a
    // regular file, or someone else's. Nothing when it may be used.
    std::optional<EInOutError> refusalFor(const QString &name, const struct stat &status) const;

    // Opens an existing entry that refusalFor() accepts; access is O_RDONLY,
    // O_WRONLY or O_RDWR.
    File open(const QString &name, int access) const;

    // Creates name for writing, mode 0600; it must not exist, not even as a
    // dangling link.
    File create(const QString &name) const;

    // Puts a complete new file in name's place (mode 0600) through a
    // temporary file and a rename: whatever stood there, a link included, is
    // replaced and never written through.
    void replace(const QString &name, const QByteArray &contents) const;

    // "a symbolic link", "a folder", "a named pipe (FIFO)", "a file", ...
    static QString kindOf(mode_t mode);

private:
    QString m_path;
    int m_fd = -1;
};
