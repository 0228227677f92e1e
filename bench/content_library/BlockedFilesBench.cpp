// The blocked-files window over a downloads folder of 20,000 files on three
// levels (watched recursively), 50 of them the withheld pack files of 5 MiB:
// from the window's opening until it accepts by itself, beside `find` over the
// folder plus `sha1sum` of the 50 files in the same run; how many files it
// hashed; and the longest gap of a 10 ms GUI-thread timer meanwhile.
//   content-blocked-bench <rounds>

#include "BenchVerdict.h"
#include "TestServices.h"

#include "core/settings/INISettingsObject.h"
#include "ui/dialogs/BlockedModsDialog.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>

namespace {

// Has to stay a multiple of 400, the folder count, and of kBlocked, since both divisions below are
// integer ones. The short run's 2,000 gives 5 files a folder and a withheld one every 40.
const int kFiles = benchSize(20000, 2000);
constexpr int kBlocked = 50;
// A multiple of 4, because the random fill writes whole 32-bit words.
const qint64 kBlockedSize = benchSize<qint64>(5 * 1024 * 1024, 512 * 1024);

// Atomic because Qt calls a message handler on whichever thread logs.
std::atomic<int> hashesMade{ 0 };
QtMessageHandler previousHandler = nullptr;

// The window logs each hash it sets up; counted to check only the candidates are read.
void countHashes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // Tied to the wording of the log line: if that text changes, the count stays 0 and the exact
    // target below is missed.
    if (message.contains(QLatin1String("Creating Hash task for path")))
        ++hashesMade;
    // QtInfoMsg has a higher value than QtWarningMsg, so info messages pass too and only debug
    // ones are dropped. The null check covers a message that arrives before main() has stored the
    // old handler.
    if (type >= QtWarningMsg && previousHandler)
        previousHandler(type, context, message);
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Text that is no number gives 0 and is raised to 1, as without a round the best times would
    // stay at -1.
    const int rounds = std::max(1, argc > 1 ? std::atoi(argv[1]) : 3);
    QTemporaryDir dir;
    const QString downloads = dir.filePath("Downloads");

    // 20 x 20 folders of 50 files: three levels, 20,000 files.
    QList<BlockedMod> wanted;
    QStringList blockedPaths;
    // The fixed seed gives the same file contents, and so the same hashes, on every run.
    QRandomGenerator random(7);
    int made = 0;
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b) {
            const QString folder = QStringLiteral("%1/level-%2/sub-%3").arg(downloads).arg(a).arg(b);
            QDir().mkpath(folder);
            for (int f = 0; f < kFiles / 400; ++f, ++made) {
                // Spreads the withheld files evenly: at full size 20000 / 50 = 400, so files 17,
                // 417, 817 and so on up to 19617 are chosen, exactly 50. The step has to stay
                // above 17, or none would match.
                if (made % (kFiles / kBlocked) == 17) {
                    QByteArray bytes(kBlockedSize, Qt::Uninitialized);
                    random.fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
                    const QString name = QStringLiteral("blocked-mod-%1-1.21.11.jar").arg(wanted.size());
                    const QString path = folder + "/" + name;
                    write(path, bytes);
                    BlockedMod mod;
                    mod.name = name;
                    mod.websiteUrl = QStringLiteral("https://cf.example/p%1/download/1").arg(wanted.size());
                    // Hashed from the bytes in memory, with the same algorithm the dialog is told
                    // to use below.
                    mod.hash = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
                    mod.targetFolder = "mods";
                    wanted << mod;
                    blockedPaths << path;
                } else {
                    write(QStringLiteral("%1/file-%2.zip").arg(folder).arg(made), QByteArray::number(made));
                }
            }
        }
    std::printf("downloads: %d files on three levels, %lld blocked of %lld MiB\n", made,
                static_cast<long long>(wanted.size()), static_cast<long long>(kBlockedSize >> 20));

    INISettingsObject settings(dir.filePath("global.cfg"));
    settings.registerSetting("DownloadsDir", downloads);
    settings.registerSetting("DownloadsDirWatchRecursive", true);
    settings.registerSetting("MoveModsFromDownloadsDir", false);
    settings.registerSetting("CentralModsDir", QString());
    settings.registerSetting("NumberOfConcurrentTasks", 4);
    TestServices services;
    services.global = &settings;
    // Declared after the settings and the services, so it is destroyed before the objects it was
    // given by address.
    InstanceServices::Scoped installed(&services);
    previousHandler = qInstallMessageHandler(countHashes);

    double best = -1;
    double worstGap = 0;
    int hashed = 0;
    for (int round = 0; round < rounds; ++round) {
        // A new copy each round, so no match found in an earlier round can carry over.
        QList<BlockedMod> mods = wanted;
        // Reset before the dialog is constructed, so that a hash set up by its constructor would
        // count as well.
        hashesMade = 0;
        auto* dialog = new BlockedModsDialog(nullptr, "Blocked mods", "Fetch these", mods, QStringLiteral("sha1"), &settings);
        QElapsedTimer gapTimer;
        double gap = 0;
        QTimer tick;
        tick.setInterval(10);
        QObject::connect(&tick, &QTimer::timeout, [&] {
            // Only the time beyond the interval counts: a tick served 34 ms after the last one is
            // a gap of 24 ms.
            gap = std::max(gap, gapTimer.nsecsElapsed() / 1e6 - 10);
            gapTimer.restart();
        });
        QElapsedTimer timer;
        bool accepted = false;
        QObject::connect(dialog, &QDialog::accepted, [&] { accepted = true; });
        // Started after construction, so the figure covers opening the window and finding the
        // files, not building the dialog.
        timer.start();
        gapTimer.start();
        tick.start();
        // open() returns at once, unlike exec(), which leaves the loop below in charge of the 120
        // s limit.
        dialog->open();
        // The tick wakes the loop every 10 ms; the overload taking a time
        // would drop WaitForMoreEvents and spin beside the worker.
        while (!accepted && timer.elapsed() < 120000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        const double ms = timer.nsecsElapsed() / 1e6;
        tick.stop();
        delete dialog;
        if (!accepted) {
            std::fprintf(stderr, "the window did not accept within 120 s\n");
            return 1;
        }
        // Time keeps the best round, but the gap and the hash count keep the worst, so a single
        // bad round is enough to miss those targets.
        best = best < 0 ? ms : std::min(best, ms);
        worstGap = std::max(worstGap, gap);
        hashed = std::max(hashed, int(hashesMade));
    }

    // The reference: find over the folder, then sha1sum of the 50 files.
    double reference = -1;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QProcess find;
        find.start("find", { downloads, "-type", "f" });
        find.waitForFinished(120000);
        find.readAllStandardOutput();
        QProcess sha1sum;
        sha1sum.start("sha1sum", blockedPaths);
        sha1sum.waitForFinished(120000);
        // sha1sum exits with non-zero when it cannot read one of the files, so a reference over
        // fewer files is not used.
        if (find.exitCode() != 0 || sha1sum.exitCode() != 0) {
            std::fprintf(stderr, "find or sha1sum failed\n");
            return 1;
        }
        const double ms = timer.nsecsElapsed() / 1e6;
        reference = reference < 0 ? ms : std::min(reference, ms);
    }

    std::printf("blocked files: accepted after %.1f ms (best of %d); find + sha1sum %.1f ms; %d files hashed; "
                "longest GUI gap %.1f ms\n",
                best, rounds, reference, hashed, worstGap);
    bool met = true;
    // Relative to this machine: a reference of 200 ms allows 300 ms. With &= each verdict is still
    // evaluated and printed after an earlier miss.
    met &= benchVerdict(best <= 1.5 * reference, "blocked files to Accepted: %.2fx find + sha1sum (target at most 1.5x)",
                        best / reference);
    met &= benchVerdict(hashed == kBlocked, "files hashed: %d (target exactly %d)", hashed, kBlocked);
    met &= benchVerdict(worstGap <= 50, "longest GUI-thread gap: %.1f ms (target at most 50 ms)", worstGap);
    return met ? 0 : 2;
}
