// Loads the managed Java list over N runtimes whose bin/java runs the real JDK,
// and times `java -version` run N times in a row in the same run.
// Usage: java-bench <N> <rounds>

#include "javainstall/JavaEnvironment.h"
#include "javainstall/JavaInstallList.h"
#include "javainstall/JavaListLoadTask.h"

#include "BenchVerdict.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <sched.h>
#include <unistd.h>

namespace {
// Points the Java code at the benchmark's own folders. managed has to be set before the list is
// loaded, as javaDir() returns it as it stands.
struct BenchEnvironment : JavaEnvironment {
    QString managed;
    QStringList jarFolders() const override { return { QStringLiteral(QUORVALE_PROBE_JAR_DIR) }; }
    QString javaDir() const override { return managed; }
};

// Builds a new list for each call, so no round reuses the entries of the one before, then turns
// the event loop until the load task ends.
double loadList(int expected)
{
    JavaInstallList list(nullptr, true);
    QElapsedTimer timer;
    timer.start();
    Task::Ptr task = list.getLoadTask();
    // The task is not started here, so it may already be over when it is handed out. Without this
    // check the loop would wait for a finished signal that had already been sent.
    bool done = task->isFinished();
    QObject::connect(task.get(), &Task::finished, [&done] { done = true; });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = timer.nsecsElapsed() / 1e9;
    // A short list counts as a failure, since skipping runtimes would make the load look faster
    // than it is.
    if (!task->wasSuccessful() || list.count() != expected) {
        std::fprintf(stderr, "load failed: %s (%d of %d listed)\n", qPrintable(task->failReason()), list.count(),
                     expected);
        std::exit(1);
    }
    return seconds;
}

// The reference: each process must end before the next starts, so nothing overlaps. It calls the
// real java directly, without the shell scripts that the list's runtimes go through.
double javaVersionInSequence(const QString& java, int n)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < n; ++i) {
        QProcess process;
        process.start(java, { QStringLiteral("-version") });
        if (!process.waitForFinished(30000) || process.exitCode() != 0) {
            std::fprintf(stderr, "java -version failed\n");
            std::exit(1);
        }
    }
    return timer.nsecsElapsed() / 1e9;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("launcher.*.debug=false\nlauncher.*.info=false"));
    const int n = argc > 1 ? std::atoi(argv[1]) : 8;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const QString java = QStandardPaths::findExecutable(QStringLiteral("java"));
    if (java.isEmpty() || !QFile::exists(QStringLiteral(QUORVALE_PROBE_JAR_DIR "/RuntimeProbe.jar"))) {
        std::fprintf(stderr, "needs java on PATH and the built RuntimeProbe.jar\n");
        return 1;
    }

    QTemporaryDir dir;
    for (int i = 0; i < n; ++i) {
        const QString bin = dir.filePath(QStringLiteral("runtime-%1/bin").arg(i));
        QDir().mkpath(bin);
        QFile script(bin + QStringLiteral("/java"));
        if (!script.open(QIODevice::WriteOnly))
            return 1;
        // exec replaces the shell with java, so no extra process stays around, and "$@" hands on
        // the arguments unchanged. The single quotes keep a path with spaces in one piece.
        script.write("#!/bin/sh\nexec '" + java.toUtf8() + "' \"$@\"\n");
        // Closing flushes the script to disk; Linux also refuses to execute a file that is still
        // open for writing.
        script.close();
        // A newly written file has no execute bit, and without it the script could not be started
        // as bin/java.
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
    BenchEnvironment environment;
    environment.managed = dir.path();
    // Installs a pointer to a local object, so it is replaced with null before main returns
    // normally.
    JavaEnvironment::install(&environment);

    double bestLoad = 1e9, bestReference = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // Both measurements run in every round and cover the same number of runtimes, n, so their
        // best times can be divided directly.
        bestLoad = std::min(bestLoad, loadList(n));
        bestReference = std::min(bestReference, javaVersionInSequence(java, n));
    }
    std::printf("N=%d probes at once=%d\n", n, JavaListLoadTask::probeLimit());
    std::printf("managed list load: %.3f s (%.1f ms per install)\n", bestLoad, bestLoad * 1000 / n);
    std::printf("java -version x%d: %.3f s\n", n, bestReference);
    // The ratio depends on how many cores the probes share: it is given with them.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    // Counts the processors this process may use, not those of the machine: limited to 4 of 16, it
    // gives 4. If the call fails, the number of online processors is used.
    const long cores = sched_getaffinity(0, sizeof(allowed), &allowed) == 0 ? CPU_COUNT(&allowed) : sysconf(_SC_NPROCESSORS_ONLN);
    // For example, 1.2 s for the list against 2.0 s in sequence gives 0.60, which just meets the
    // target.
    const bool met = benchVerdict(bestLoad / bestReference <= 0.6,
                                  "Java detection, N=%d on %ld cores: ratio %.2f to java -version in sequence (target at most 0.60 on %ld cores)",
                                  n, cores, bestLoad / bestReference, cores);
    JavaEnvironment::install(nullptr);
    return met ? 0 : 2;
}
