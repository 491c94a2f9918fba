/*
 * Hands out a fixed amount of pseudo-random bytes in bursts; the same seed and order of calls give
 * the same bytes and pauses, since both draw on one generator.
 */
#include "sim/NoiseSource.h"

#include <algorithm>

namespace sim {

NoiseSource::NoiseSource(qint64 totalBytes, quint32 seed)
    : m_random(seed)
    , m_remaining(std::max<qint64>(totalBytes, 0))
{
}

QByteArray NoiseSource::nextBurst()
{
    // The upper bound of bounded() is exclusive, hence the + 1.
    const qint64 size = std::min<qint64>(m_remaining, m_random.bounded(1, kMaxBurst + 1));
    QByteArray burst;
    burst.reserve(size);
    while (burst.size() < size) {
        const char byte = char(m_random.bounded(256));
        if (byte != kNeverSent)
            burst.append(byte);
    }
    m_remaining -= size;
    return burst;
}

int NoiseSource::nextPauseMs()
{
    return m_random.bounded(kMinPauseMs, kMaxPauseMs + 1);
}

} // namespace sim
