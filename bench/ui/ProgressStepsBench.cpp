// Feeds a shown ProgressDialog 60,000 step reports over 3,000 step uids, six
// steps running at a time, 200 reports per turn of the event loop. Prints the
// microseconds per report while the dialog holds about 300 rows and about
// 3,000 rows, and the longest gap between the ticks of a 10 ms GUI timer with
// the time the GUI thread ran within it (the rest is the scheduler's), and
// the most the thread ran between two ticks.
// Usage: ProgressStepsBench (bench/ui/run.sh's row and round arguments are ignored)

#include "BenchVerdict.h"

#include "tasks/Task.h"
#include "ui/dialogs/ProgressDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUuid>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Milliseconds this thread has run.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

class FedTask : public Task {
public:
    int steps = 3000;
    int perStep = 20;
    std::vector<QUuid> uids;
    qint64 sent = 0;
    double earlyNs = 0, lateNs = 0;
    qint64 earlyCount = 0, lateCount = 0;

protected:
    void executeTask() override
    {
        for (int i = 0; i < steps; ++i)
            uids.push_back(QUuid::createUuid());
        QTimer::singleShot(0, this, [this] { feed(); });
    }

private:
    // Reports in order: groups of six steps, each reporting perStep times, the
    // last time as done.
    void feed()
    {
        const qint64 total = qint64(steps) * perStep;
        QElapsedTimer timer;
        for (int n = 0; n < 200 && sent < total; ++n, ++sent) {
            const qint64 group = sent / (6 * perStep);
            const qint64 within = sent % (6 * perStep);
            const int step = int(group * 6 + within % 6);
            const int report = int(within / 6);
            if (step >= steps)
                continue;
            TaskStepProgress progress(uids[step]);
            progress.status = QStringLiteral("Downloading file %1").arg(step);
            progress.details = QStringLiteral("%1 of %2").arg(report).arg(perStep);
            progress.current = report;
            progress.total = perStep - 1;
            progress.state = report == perStep - 1 ? TaskStepState::Succeeded : TaskStepState::Running;
            timer.start();
            emit stepProgress(progress);
            const double ns = timer.nsecsElapsed();
            if (step < 300) {
                earlyNs += ns;
                ++earlyCount;
            } else if (step >= steps - 300) {
                lateNs += ns;
                ++lateCount;
            }
        }
        if (sent < total)
            QTimer::singleShot(0, this, [this] { feed(); });
        else
            emitSucceeded();
    }
};

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    FedTask task;

    QElapsedTimer clock;
    qint64 last = -1, longest = 0, longestAt = 0;
    double lastCpu = 0, longestCpu = 0, busiest = 0;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const double cpu = threadCpuMs();
        if (last >= 0 && now - last > longest) {
            longest = now - last;
            longestAt = task.sent;
            longestCpu = cpu - lastCpu;
        }
        if (last >= 0)
            busiest = std::max(busiest, cpu - lastCpu);
        last = now;
        lastCpu = cpu;
    });
    QObject::connect(&task, &Task::started, [&] {
        clock.start();
        tick.start();
    });

    bool succeeded = false;
    auto* dialog = new ProgressDialog;
    QObject::connect(dialog, &ProgressDialog::ended, &app, [&](bool ok) {
        succeeded = ok;
        QCoreApplication::quit();
    });
    dialog->runTask(&task);
    app.exec();
    tick.stop();
    // The window deletes itself after its end; let it go before the task.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!succeeded) {
        std::fprintf(stderr, "the run did not succeed\n");
        return 1;
    }
    const double earlyUs = task.earlyCount ? task.earlyNs / task.earlyCount / 1000 : 0;
    const double lateUs = task.lateCount ? task.lateNs / task.lateCount / 1000 : 0;
    std::printf("%lld reports over %d steps in %lld ms\n", task.sent, task.steps, clock.elapsed());
    std::printf("longest gap ended after report %lld; the GUI thread ran %.1f ms of it\n", longestAt, longestCpu);
    std::printf("the most the GUI thread ran between two ticks: %.1f ms\n", busiest);
    std::printf("%.2f us per report near 300 rows, %.2f us near %d rows\n", earlyUs, lateUs, task.steps);
    bool met = benchVerdict(earlyUs > 0 && lateUs <= 2 * earlyUs, "%.2f us at 3,000 rows vs %.2f us at 300 (target at most 2x)",
                            lateUs, earlyUs);
    met &= benchVerdict(longest < 50, "longest gap between 10 ms ticks %lld ms (target under 50 ms)", longest);
    return met ? 0 : 2;
}
