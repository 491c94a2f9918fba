#pragma once

#include "sim/SimLink.h"

#include <QSocketNotifier>
#include <QTimer>

#include <memory>

namespace sim {

// A pseudo-terminal pair: we hold the master, the panel opens the slave,
// directly or through a symbolic link. We also keep one descriptor of the
// slave open (never read), so the master never sees the hang-up that comes
// when the panel closes its side: without it Linux answers every read of the
// master with EIO and the event loop spins. The panel may open and close the
// slave as often as it likes.
class PtyLink : public SimLink {
    Q_OBJECT

public:
    // Throws std::runtime_error when the pair or the link cannot be made.
    // An existing link is replaced only when it is a dangling symbolic link.
    explicit PtyLink(QString linkPath, QObject *parent = nullptr);
    ~PtyLink() override;

    QString path() const override;
    QString slavePath() const { return m_slavePath; }
    void write(const QByteArray &bytes) override;
    void close() override;

private:
    void makeLink();
    void removeLink();
    void readMaster();
    void flushOutput();

    int m_master = -1;
    int m_slave = -1;
    QString m_slavePath;
    QString m_linkPath;
    bool m_linkMade = false;
    QByteArray m_output;
    std::unique_ptr<QSocketNotifier> m_readNotifier;
    std::unique_ptr<QSocketNotifier> m_writeNotifier;
    QTimer m_retryRead;
};

} // namespace sim
