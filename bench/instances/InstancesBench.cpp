// Loads N instance folders into an InstanceList and prints how long it took.
// Usage: [VERSIONED=1] instances-bench <count> [rounds]
// The folders are made once in a temporary root; every round builds a fresh list
// over them (the files are in the page cache after the first round) and the
// best round is printed, beside the best of bare reads of the same files.

#include "instances/InstanceList.h"

#include "BenchVerdict.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include <cstdio>

namespace {

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString(argv[1]).toInt() : 1000;
    const int rounds = argc > 2 ? QString(argv[2]).toInt() : 5;
    // The list logs a line per instance; the measure is of the loading, not the terminal.
    QLoggingCategory::setFilterRules("*.debug=false\n*.info=false");

    // VERSIONED=1: the files of the INI writer's form, as the launcher saves
    // them; else the plain key=value form of older files.
    const bool versioned = qEnvironmentVariableIntValue("VERSIONED") == 1;

    QTemporaryDir dir;
    const QString root = dir.filePath("instances");
    QDir().mkpath(root);
    for (int i = 0; i < count; ++i) {
        const QString folder = QString("%1/instance-%2").arg(root).arg(i);
        QDir().mkpath(folder);
        const QByteArray config = QByteArray(versioned ? "[General]\nConfigVersion=1.3\n" : "") +
                                  QString("InstanceType=OneSix\nname=Instance %1\niconKey=default\n"
                                          "uuid=%2\ntotalTimePlayed=%3\nlastLaunchTime=1700000000000\n")
                                      .arg(i)
                                      .arg(QString::number(i, 16).rightJustified(32, '0'))
                                      .arg(i * 60)
                                      .toUtf8();
        if (!writeFile(folder + "/instance.cfg", config) ||
            !writeFile(folder + "/mmc-pack.json",
                       R"({"components": [{"uid": "net.minecraft", "version": "1.21.11"}], "formatVersion": 1})")) {
            std::fprintf(stderr, "cannot write the instance folders\n");
            return 1;
        }
    }

    // The reference, in the same run: the folder listed and every
    // "instance.cfg" read whole, with nothing parsed or built.
    qint64 bareBest = -1;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        qint64 bytes = 0;
        for (const QString& id : QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile file(root + "/" + id + "/instance.cfg");
            if (file.open(QIODevice::ReadOnly))
                bytes += file.readAll().size();
        }
        const qint64 elapsed = timer.nsecsElapsed();
        if (bytes == 0) {
            std::fprintf(stderr, "read nothing\n");
            return 1;
        }
        if (bareBest < 0 || elapsed < bareBest)
            bareBest = elapsed;
    }

    qint64 best = -1;
    for (int round = 0; round < rounds; ++round) {
        InstanceList list(nullptr, { root });
        list.setGroupFilePathForTests(dir.filePath("instgroups.json"));
        QElapsedTimer timer;
        timer.start();
        list.loadList();
        const qint64 elapsed = timer.nsecsElapsed();
        if (list.count() != count) {
            std::fprintf(stderr, "loaded %d of %d instances\n", list.count(), count);
            return 1;
        }
        if (best < 0 || elapsed < best)
            best = elapsed;
    }
    std::printf("%d instances: %.2f ms, %.1f us per instance (best of %d); bare reads of every instance.cfg %.2f ms, "
                "ratio %.2f\n",
                count, best / 1e6, best / 1e3 / count, rounds, bareBest / 1e6, double(best) / double(bareBest));
    // The goal is 100 ms for 1,000 folders; other counts are held to its share.
    const double target = 100.0 * count / 1000;
    return benchVerdict(best / 1e6 < target, "instance list load: %.2f ms for %d instances (target under %.0f ms)", best / 1e6,
                        count, target)
               ? 0
               : 2;
}
