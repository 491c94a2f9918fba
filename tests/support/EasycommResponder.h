#pragma once

#include "support/PtyPair.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <QStringList>

#include <unistd.h>

// Hamlib's Easycomm II back end (rotctl -m 202).
inline constexpr int kEasycommII = 202;

// A rotator controller speaking Easycomm II, as the protocol is published:
// commands are words separated by a space, CR or LF; "AZ" or "EL" followed
// by a number (one decimal) sets the azimuth or elevation, and alone asks
// for it; "SA" and "SE" stop each axis; "ML", "MR", "MU" and "MD" move left,
// right, up and down. The questions of one line are answered on one line,
// in the form the set commands take ("AZ123.0 EL45.0"), ended by LF. This
// one turns at once to where it is sent.
class EasycommResponder : public QObject {
public:
    explicit EasycommResponder(PtyPair &line)
        : m_line(line)
        , m_notifier(line.masterDescriptor(), QSocketNotifier::Read)
    {
        connect(&m_notifier, &QSocketNotifier::activated, this, &EasycommResponder::read);
    }

    // Silent: it reads and remembers everything, and answers nothing.
    void setSilent(bool silent) { m_silent = silent; }
    // Answers the questions it kept quiet on, as one that was only slow.
    void answerNow() { answer(m_unanswered); }

    // Every word received, in order.
    QStringList words() const { return m_words; }
    QByteArray received() const { return m_received; }
    double azimuth() const { return m_azimuth; }
    double elevation() const { return m_elevation; }

private:
    void read()
    {
        char bytes[256];
        const ssize_t n = ::read(m_line.masterDescriptor(), bytes, sizeof bytes);
        if (n <= 0)
            return;
        m_received.append(bytes, n);
        m_pending.append(bytes, n);
        for (;;) {
            const qsizetype end = m_pending.indexOf('\n') >= 0 || m_pending.indexOf('\r') >= 0
                                      ? qMax(m_pending.indexOf('\n'), m_pending.indexOf('\r'))
                                      : -1;
            if (end < 0)
                break;
            take(m_pending.left(end));
            m_pending.remove(0, end + 1);
        }
    }

    void take(const QByteArray &line)
    {
        QStringList questions;
        for (const QByteArray &word : line.simplified().split(' ')) {
            if (word.isEmpty())
                continue;
            m_words << QString::fromLatin1(word);
            const QByteArray command = word.left(2);
            const QByteArray value = word.mid(2);
            if (command == "AZ" || command == "EL") {
                if (value.isEmpty())
                    questions << QString::fromLatin1(command);
                else if (command == "AZ")
                    m_azimuth = value.toDouble();
                else
                    m_elevation = value.toDouble();
            }
        }
        if (questions.isEmpty())
            return;
        if (m_silent) {
            m_unanswered = questions;
            return;
        }
        answer(questions);
    }

    void answer(const QStringList &questions)
    {
        QStringList words;
        for (const QString &question : questions)
            words << question +
                         QString::number(question == u"AZ" ? m_azimuth : m_elevation, 'f', 1);
        if (!words.isEmpty())
            m_line.write(words.join(QLatin1Char(' ')).toLatin1() + '\n');
    }

    PtyPair &m_line;
    QSocketNotifier m_notifier;
    bool m_silent = false;
    QStringList m_unanswered;
    QByteArray m_received;
    QByteArray m_pending;
    QStringList m_words;
    double m_azimuth = 10;
    double m_elevation = 5;
};
