#pragma once

#include <QByteArray>
#include <QRandomGenerator>

namespace sim {

// Random line noise: a given number of bytes, handed out in short bursts with
// pauses between them. Any byte value may come, control characters included,
// except "+", so noise is never taken for the start of a status reply.
class NoiseSource {
public:
    static constexpr int kMaxBurst = 8;
    static constexpr int kMinPauseMs = 50;
    static constexpr int kMaxPauseMs = 250;
    static constexpr char kNeverSent = '+';

    NoiseSource(qint64 totalBytes, quint32 seed);

    qint64 remaining() const { return m_remaining; }
    bool done() const { return m_remaining == 0; }

    // The next 1..kMaxBurst bytes (fewer only at the end), empty when done.
    QByteArray nextBurst();

    // How long to wait before the next burst.
    int nextPauseMs();

private:
    QRandomGenerator m_random;
    qint64 m_remaining;
};

} // namespace sim
