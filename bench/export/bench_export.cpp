// The instance export's two halves on one instance folder: the file
// collection the dialog runs on the GUI thread (through the tree's exclusion
// check) and the zip written by the export task. Prints the collection time
// per file and the whole time in milliseconds, for run.sh to set beside bsdtar.
// Usage: bench_export <instance folder> <output zip>

#include "BenchVerdict.h"

#include "core/FileSystem.h"
#include "core/archives/ExportToZipTask.h"
#include "core/archives/ModdedJar.h"
#include "ui/models/FileIgnoreProxy.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_export <instance folder> <output zip>\n");
        return 1;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QString output = QString::fromLocal8Bit(argv[2]);

    QElapsedTimer whole;
    whole.start();
    // The same exclusions the export dialog enters.
    FileIgnoreProxy proxy(root);
    for (const char* folder : { "logs", "crash-reports", ".cache", ".fabric", ".quilt" })
        proxy.ignoredPaths().insert(FS::combinePath(QStringLiteral("minecraft"), QString::fromLatin1(folder)));
    proxy.ignoredNames() << QStringLiteral(".DS_Store") << QStringLiteral("thumbs.db") << QStringLiteral("Thumbs.db");
    proxy.loadBlockedPathsFromFile(FS::combinePath(root, QStringLiteral(".packignore")));

    QElapsedTimer collect;
    collect.start();
    QFileInfoList files;
    if (!VRKZip::collectFileListRecursively(root, QString(), &files,
                                            [&proxy](const QFileInfo& file) { return proxy.isExcluded(file); })) {
        std::fprintf(stderr, "collection failed\n");
        return 1;
    }
    const qint64 collectNs = collect.nsecsElapsed();

    VRKZip::ExportToZipTask task(output, QDir(root), files, QString(), true);
    QEventLoop loop;
    QObject::connect(&task, &Task::finished, &loop, &QEventLoop::quit);
    task.start();
    if (task.isRunning())
        loop.exec();
    if (!task.wasSuccessful()) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(task.failReason()));
        return 1;
    }
    const double collectMs = collectNs / 1e6;
    std::printf("files %lld\n", static_cast<long long>(files.size()));
    std::printf("collection %.2f us per file\n", files.isEmpty() ? 0.0 : collectNs / 1e3 / files.size());
    std::printf("whole %lld ms\n", static_cast<long long>(whole.elapsed()));
    return benchVerdict(collectMs < 150, "collection on the GUI thread: %.1f ms for %lld files (target under 150 ms)",
                        collectMs, static_cast<long long>(files.size()))
               ? 0
               : 2;
}
