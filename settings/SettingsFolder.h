#pragma once

#include "geo/Result.h"
#include "settings/SettingsProblem.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

// The settings folder, Tavrin, holding Vora.cfg (PortChoiceFile), Vora.port
// (PortPathFile), Vora.pwd (PowerPassword), Vora.qth (StationFile),
// Vora.presets (PresetsFile), Vora.countryfile (CountryFileChoice),
// Vora.antenna (AntennaFile) and Vora.rotator (RotatorFile).
// location() says where it is; ensure() makes it at start when it is missing.
//
// Opened, it is checked once: it must be a folder of the effective user's
// that neither group nor others can write to (a symbolic link to it must be
// the user's too). Files in it are reached through the folder's descriptor,
// never through a symbolic link and never with a call that can block, and
// only regular files of the user's are read or written: nothing outside the
// folder is created, truncated or read. Every failure comes back as a
// SettingsProblem naming the path; nothing is thrown.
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
    // of them gives one.
    static QString location();
    // Creates the folder at location() (mode 0700, with any missing parents)
    // when it is missing, then checks it as every read and write will. Nothing
    // when it can be used; an existing folder's mode is never changed.
    static std::optional<SettingsProblem> ensure();

    // Opens the folder at path and checks it: refused when path is empty,
    // missing, not a folder, someone else's or writable by group or others.
    static Result<SettingsFolder, SettingsProblem> open(const QString &path);

    SettingsFolder(SettingsFolder &&other) noexcept;
    SettingsFolder &operator=(SettingsFolder &&) = delete;
    ~SettingsFolder();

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
        Result<QByteArray, SettingsProblem> read(qsizetype maxBytes);
        std::optional<SettingsProblem> truncate();
        std::optional<SettingsProblem> write(const QByteArray &bytes);
        // Closes now, reporting an error a late write may bring.
        std::optional<SettingsProblem> close();

    private:
        friend class SettingsFolder;
        File(int fd, QString path, const struct stat &status);

        int m_fd;
        QString m_path;
        struct stat m_status;
    };

    // The entry's own status (a link is not followed); nothing when it is missing.
    Result<std::optional<struct stat>, SettingsProblem> status(const QString &name) const;

    // What is wrong with an entry of that status: not a regular file (a
    // symbolic link included), or someone else's. Nothing when it may be used.
    std::optional<SettingsProblem> refusalFor(const QString &name, const struct stat &status) const;

    // Opens an existing entry that refusalFor() accepts; access is O_RDONLY,
    // O_WRONLY or O_RDWR.
    Result<File, SettingsProblem> openFile(const QString &name, int access) const;

    // Creates name for writing, mode 0600; it must not exist, not even as a
    // dangling link.
    Result<File, SettingsProblem> create(const QString &name) const;

    // Puts a complete new file in name's place (mode 0600) through a
    // temporary file and a rename: whatever stood there, a link included, is
    // replaced and never written through.
    std::optional<SettingsProblem> replace(const QString &name, const QByteArray &contents) const;

    static SettingsProblem::FileType fileTypeOf(mode_t mode);

private:
    SettingsFolder(QString path, int fd);

    QString m_path;
    int m_fd = -1;
};
