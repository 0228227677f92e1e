// Copies an instance of many small files with InstanceCopyTask (plain copy)
// and, in the same run, with `cp -a`; prints the best of the rounds for each.
// Usage: copy-bench <files> <folders> [rounds]

#include "core/settings/INISettingsObject.h"
#include "instances/InstanceCopyTask.h"
#include "instances/NullInstance.h"

#include "BenchVerdict.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <cstdio>

namespace {
// Writes the instance to be copied and stops with false at the first failed open or write. folders
// must not be zero, since it is used as a divisor.
bool makeSource(const QString& root, int files, int folders)
{
    // The fixed seed gives the same file sizes on every run, so results of separate runs can be
    // compared.
    QRandomGenerator random(42);
    if (!QDir().mkpath(root))
        return false;
    QFile config(root + "/instance.cfg");
    if (!config.open(QIODevice::WriteOnly) || config.write("name=Source\n") < 0)
        return false;
    config.close();
    for (int i = 0; i < files; ++i) {
        // Files are dealt out in turn: with 200 folders, files 3, 203 and 403 all go to folder-3.
        const QString folder = QStringLiteral("%1/minecraft/folder-%2").arg(root).arg(i % folders);
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/file-%2.dat").arg(folder).arg(i));
        // bounded(7169) gives 0 to 7168, so sizes run from 1024 to 8192 bytes. Each file repeats
        // one letter: file 27 is filled with 'b'.
        const QByteArray data(1024 + int(random.bounded(7 * 1024 + 1)), char('a' + i % 26));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            return false;
    }
    return true;
}

// Turns the asynchronous task into a blocking call and returns its seconds. Making the target
// folder and setting up the task stay outside the timer. A failed copy ends the program, so a
// broken round cannot count as a fast one.
double copyWithTask(NullInstance& source, const QString& target, SettingsObject* global)
{
    QDir().mkpath(target);
    InstanceCopyTask task(&source, InstanceCopyOptions());
    task.setStagingPath(target);
    task.setParentSettings(global);
    task.setPackName(QStringLiteral("Copy"), QString());
    QElapsedTimer timer;
    timer.start();
    bool done = false;
    // Connected before start(), so a task that finishes inside start() is noticed too and the loop
    // below is skipped.
    QObject::connect(&task, &Task::finished, [&done] { done = true; });
    task.start();
    // WaitForMoreEvents sleeps until something arrives instead of spinning and taking processor
    // time from the copy.
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!task.wasSuccessful()) {
        std::fprintf(stderr, "copy failed: %s\n", qPrintable(task.failReason()));
        std::exit(1);
    }
    return seconds;
}

// The time includes starting the cp process. The target must not exist yet: given an existing
// folder, cp would put the source inside it instead of copying to that name.
double copyWithCp(const QString& source, const QString& target)
{
    QElapsedTimer timer;
    timer.start();
    if (QProcess::execute(QStringLiteral("cp"), { QStringLiteral("-a"), source, target }) != 0) {
        std::fprintf(stderr, "cp -a failed\n");
        std::exit(1);
    }
    return timer.nsecsElapsed() / 1e9;
}
}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int files = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int folders = argc > 2 ? std::atoi(argv[2]) : 200;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false"));

    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("source"));
    if (!makeSource(source, files, folders)) {
        std::fprintf(stderr, "cannot write the source instance\n");
        return 1;
    }
    // The instance's settings open the instance.cfg that makeSource wrote, so the source has to
    // exist before these objects are built.
    INISettingsObject global(dir.filePath(QStringLiteral("global.cfg")));
    NullInstance instance(&global, std::make_shared<INISettingsObject>(source + "/instance.cfg"), source);

    // In seconds, and far above any real copy time, so the first round replaces both values.
    double bestTask = 1e9, bestCp = 1e9;
    for (int round = 0; round < rounds; ++round) {
        // Both targets are new in each round and removed after both timings, so no copy meets
        // older files and no deletion is timed. Alternating the two methods exposes them to
        // similar machine conditions.
        const QString taskTarget = dir.filePath(QStringLiteral("task-%1").arg(round));
        const QString cpTarget = dir.filePath(QStringLiteral("cp-%1").arg(round));
        bestTask = std::min(bestTask, copyWithTask(instance, taskTarget, &global));
        bestCp = std::min(bestCp, copyWithCp(source, cpTarget));
        QDir(taskTarget).removeRecursively();
        QDir(cpTarget).removeRecursively();
    }
    std::printf("%d files in %d folders\n", files, folders);
    std::printf("InstanceCopyTask: %.3f s (%.0f files/s)\n", bestTask, files / bestTask);
    std::printf("cp -a:            %.3f s (%.0f files/s)\n", bestCp, files / bestCp);
    // For example, 0.9 s against 0.6 s gives 1.50, which still meets the target. Exit code 2 means
    // a missed target, 1 a failed write or copy.
    return benchVerdict(bestTask / bestCp <= 1.5, "instance copy: ratio %.2f to cp -a (target at most 1.50)", bestTask / bestCp) ? 0 : 2;
}
