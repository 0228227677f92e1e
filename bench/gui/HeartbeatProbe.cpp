/*
 * Times the gaps between beats of a repeating timer and keeps the worst excess over the period,
 * along with the helpers the scenarios share. Beats are delivered by the event loop of the probe's
 * thread, so a scenario calls start(), keeps that loop turning with waitUntil(), calls stop() and
 * hands the probe to printResult(). Code that blocks the thread delays the next beat, and that
 * delay is the measurement.
 */
#include "HeartbeatProbe.h"

#include "BenchVerdict.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

HeartbeatProbe::HeartbeatProbe(int periodMs, QObject* parent) : QObject(parent), m_periodMs(periodMs)
{
    // A coarse timer may shift its timeouts to save wake-ups, and that shift would be counted as
    // lateness.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(periodMs);
    connect(&m_timer, &QTimer::timeout, this, &HeartbeatProbe::beat);
}

void HeartbeatProbe::start()
{
    m_worstNs = 0;
    m_beats = 0;
    // The clock restarts at zero together with m_lastNs, so the first beat is measured from this
    // call.
    m_clock.start();
    m_lastNs = 0;
    m_timer.start();
}

// Call it once per start(): the closing beat is taken even when the timer is already stopped, so a
// second call would count the idle time in between as lateness.
void HeartbeatProbe::stop()
{
    m_timer.stop();
    beat();  // a hold still under way when the scenario ends counts too
}

void HeartbeatProbe::beat()
{
    const qint64 now = m_clock.nsecsElapsed();
    // With a 5 ms period, a beat 12 ms after the previous one is 7 ms late. The next is measured
    // from this beat, so delays do not add up. An early beat gives a negative value, which the
    // maximum, starting at 0, ignores.
    const qint64 late = now - m_lastNs - qint64(m_periodMs) * 1000000;
    m_worstNs = std::max(m_worstNs, late);
    m_lastNs = now;
    ++m_beats;
}

namespace GuiBench {

qint64 envNumber(const char* name, qint64 fallback, qint64 shortFallback)
{
    bool ok = false;
    const qint64 value = qEnvironmentVariable(name).toLongLong(&ok);
    // Unset, non-numeric, zero and negative values all fall back to the bench size.
    return ok && value > 0 ? value : benchSize(fallback, shortFallback);
}

// The condition is tested before the time, so one that already holds returns true without running
// any event. The timeout is looked at only between turns; a handler that blocks the thread can
// overrun it.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(1, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

bool writeFile(const QString& path, qint64 bytes, int seed)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block(1 << 20, Qt::Uninitialized);
    // The seed shifts the pattern, so files with neighbouring seeds differ; it repeats every 256
    // seeds.
    for (int i = 0; i < block.size(); ++i)
        block[i] = char((i * 31 + seed * 7) & 0xff);
    qint64 left = bytes;
    while (left > 0) {
        const qint64 chunk = std::min<qint64>(left, block.size());
        if (file.write(block.constData(), chunk) != chunk)
            return false;
        left -= chunk;
    }
    return true;
}

void printResult(const char* scenario, const HeartbeatProbe& probe, std::optional<double> abortMs)
{
    std::printf("RESULT scenario=%s lateness_ms=%.1f beats=%lld", scenario, probe.worstLatenessMs(),
                static_cast<long long>(probe.beats()));
    if (abortMs)
        std::printf(" abort_ms=%.1f", *abortMs);
    std::printf("\n");
    std::fflush(stdout);
}

void quietLogs()
{
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));
}

}  // namespace GuiBench
