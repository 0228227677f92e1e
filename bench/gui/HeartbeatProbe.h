#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>

// Measures how late the GUI thread serves a timer: a precise timer fires every
// period on the thread that owns the probe, and each beat records how much
// later than the period after the previous beat it came. Anything that holds
// the thread (a copy, a read, a nested wait) shows as lateness.
class HeartbeatProbe : public QObject {
    Q_OBJECT
public:
    explicit HeartbeatProbe(int periodMs = 5, QObject* parent = nullptr);

    void start();
    void stop();
    double worstLatenessMs() const { return m_worstNs / 1e6; }
    qint64 beats() const { return m_beats; }

private:
    void beat();

    int m_periodMs;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastNs = 0;
    qint64 m_worstNs = 0;
    qint64 m_beats = 0;
};

// What every scenario program of bench/gui shares.
namespace GuiBench {

// A size from the environment (for quick runs), else the fallback, or
// shortFallback in the short run (QUORVALE_BENCH_SHORT=1).
qint64 envNumber(const char* name, qint64 fallback, qint64 shortFallback);

// Turns the event loop until done() says yes, or timeoutMs passes: false then.
bool waitUntil(const std::function<bool()>& done, int timeoutMs);

// Writes a file of `bytes` bytes of varied (not sparse) content.
bool writeFile(const QString& path, qint64 bytes, int seed);

// The one line run.sh reads: the scenario's name, the worst lateness and, for
// scenarios that abort, the time from the abort to the task's end.
void printResult(const char* scenario, const HeartbeatProbe& probe, std::optional<double> abortMs = {});

// Logging off (the launcher logs every file at debug level in places).
void quietLogs();

}  // namespace GuiBench
