// The RAM dashboard's refresh with about five hundred processes: stand-in
// processes are started until /proc lists that many, a few named "java".
// Prints the time of one refresh (report and text box) on the GUI thread.

#include "BenchVerdict.h"

#include "studio/StudioProbes.h"
#include "studio/SystemProbes.h"
#include "studio/ToolDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Fills the process table with sleeping children until the system is busy enough, then times how
// long the GUI thread takes to build the report and lay it out in the dashboard's text box. The
// count read from /proc drives the filling loop and is read once more for the printed verdict, so
// the figure includes processes that were already running. Twenty refreshes are timed one after
// another; the slowest alone decides between exit code 0 and 2, and the mean is only printed.
int processCount()
{
    int count = 0;
    for (const QString& name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        name.toLongLong(&numeric);
        count += numeric;
    }
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QFile::copy(sleep, dir.filePath(QStringLiteral("java")));
    std::vector<std::unique_ptr<QProcess>> processes;
    // The cap of 600 ends the loop even where /proc never reaches 500.
    for (int i = 0; processCount() < 500 && i < 600; ++i) {
        processes.push_back(std::make_unique<QProcess>());
        // Every fiftieth child, from i = 0, runs the copy, so 600 starts would give twelve
        // processes named "java".
        processes.back()->start(i % 50 == 0 ? dir.filePath(QStringLiteral("java")) : sleep, { QStringLiteral("120") });
        // The next processCount() must already see this child, or the loop would start too many.
        processes.back()->waitForStarted();
    }
    const int count = processCount();

    std::unique_ptr<Quorvale::Studio::ToolDialog> page(Quorvale::Studio::buildRamDashboard(nullptr));
    auto* box = page->findChild<QPlainTextEdit*>(QStringLiteral("ramReport"));
    page->show();
    QApplication::processEvents();
    double slowest = 0;
    double total = 0;
    constexpr int kTicks = 20;
    for (int i = 0; i < kTicks; ++i) {
        QElapsedTimer clock;
        clock.start();
        box->setPlainText(Quorvale::Studio::ramUsageReport());
        // The repaint that setPlainText only schedules is handled here, inside the timed span.
        QApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        slowest = std::max(slowest, ms);
        total += ms;
    }
    // The children would sleep for two minutes; each is killed and reaped before its QProcess is
    // destroyed.
    for (auto& process : processes) {
        process->kill();
        process->waitForFinished();
    }
    return benchVerdict(slowest < 20, "RAM dashboard tick with %d processes: %.2f ms mean, %.2f ms slowest (target under 20 ms)",
                        count, total / kTicks, slowest)
               ? 0
               : 2;
}
