#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The log lines of one logging category while it lives, info lines included:
// what the panel without a window writes to standard error, one message a
// line. Other categories' messages go where they went before.
class LogCapture {
public:
    explicit LogCapture(const char *category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QStringList lines() const;
    QStringList linesWith(const QString &text) const { return lines().filter(text); }
};
