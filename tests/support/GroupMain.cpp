// main() of a program that holds the Qt Test classes of one tests/ folder:
// `<program> <TestClass> [Qt Test arguments...]` runs that class as its own
// program would have, in a process of its own for each CTest entry.
#include "TestProcessGuard.h"
#include "RegisteredTest.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QDir>
#include <QThreadPool>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

namespace {

void listTests(const char* program)
{
    std::fprintf(stderr, "Usage: %s <test class> [Qt Test arguments...]\nTest classes:\n", program);
    for (const RegisteredTest* test = RegisteredTest::first(); test; test = test->next())
        std::fprintf(stderr, "  %s\n", test->name());
}

qsizetype threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// A QThread's wait() returns before its system thread has run its thread-local
// clean-up, which frees Qt's data for that thread. The leak check at exit does
// not look at a thread that is exiting, so that data would be reported as lost.
// The program ends once the threads that are leaving (the worker pool's and the
// global pool's, which the application stops when it goes, and Qt Test's
// watchdog) have gone: a short, bounded wait.
void letThreadsLeave()
{
    workerPool()->waitForDone();
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->waitForDone();
    using namespace std::chrono_literals;
    const auto deadline = std::chrono::steady_clock::now() + 200ms;
    qsizetype last = threadCount();
    int steady = 0;
    while (last > 1 && steady < 20 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(1ms);
        const qsizetype now = threadCount();
        steady = now == last ? steady + 1 : 0;
        last = now;
    }
}

} // namespace

int main(int argc, char** argv)
{
    test_process::guardTestProcess();
    if (argc < 2) {
        listTests(argv[0]);
        return 2;
    }
    const RegisteredTest* found = nullptr;
    for (const RegisteredTest* test = RegisteredTest::first(); test && !found; test = test->next()) {
        if (std::strcmp(test->name(), argv[1]) == 0)
            found = test;
    }
    if (!found) {
        std::fprintf(stderr, "%s: no test class named \"%s\"\n", argv[0], argv[1]);
        listTests(argv[0]);
        return 2;
    }
    // Run by hand offscreen, a test sees the screen CTest gives it.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" QUORVALE_OFFSCREEN_SCREENS);
    // The class sees the command line its own program had, and the
    // application name it had (derived from that program's file name), which
    // keeps the per-application folders of parallel tests apart.
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[1]));
    for (int i = 1; i < argc; ++i)
        argv[i] = argv[i + 1];
    const int result = found->run(argc - 1, argv);
    letThreadsLeave();
    return result;
}
