// Times the mod folder scan step over 500 Fabric mod jars (each with a
// "fabric.mod.json"), warm, and prints the cost per jar (goal: under 500 ms).
#include "core/archives/ArchiveWriter.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "content/ModFolderModel.h"
#include "launch/LaunchTask.h"
#include "game/steps/ScanModFolders.h"

#include "BenchVerdict.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The jar writer, the row check and the per-jar figures all read this one count, so a changed size
// stays consistent across them.
const int jarCount = benchSize(500, 50);

bool makeJars(const QString& mods)
{
    QDir().mkpath(mods);
    for (int i = 0; i < jarCount; ++i) {
        VRKZip::ArchiveWriter writer(QStringLiteral("%1/mod-%2.jar").arg(mods).arg(i));
        // A single arg(i) replaces every %1, so jar 7 gets id "mod7", version "1.0.7" and name
        // "Mod 7", and no two jars share an id.
        const QByteArray manifest = QStringLiteral(R"({"schemaVersion": 1, "id": "mod%1", "version": "1.0.%1", "name": "Mod %1",
            "depends": {"minecraft": "1.21.11", "fabricloader": ">=0.16"}})")
                                        .arg(i)
                                        .toUtf8();
        // The chain stops at the first failure, and close() belongs to it, so a jar that cannot be
        // finished also counts as not written.
        if (!writer.open() || !writer.addFile(QStringLiteral("fabric.mod.json"), manifest) ||
            !writer.addFile(QStringLiteral("net/example/Mod.class"), QByteArray(2048, 'x')) || !writer.close())
            return false;
    }
    return true;
}

double scanMs(MinecraftInstance* instance)
{
    // Each scan gets a new task, while the instance and its mod model live on between calls. That
    // is what makes the later scans warm.
    auto task = LaunchTask::create(instance);
    task->appendStep(shared_qobject_ptr<LaunchStep>(new ScanModFolders(task.get())));
    QSignalSpy finished(task.get(), &Task::finished);
    QElapsedTimer timer;
    timer.start();
    task->start();
    // The step can finish inside start(). Waiting then would sit out the full minute, because the
    // signal has already been emitted.
    if (finished.isEmpty())
        finished.wait(60000);
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    INISettingsObject global(dir.path() + "/global.cfg");
    global.registerSetting("ModMetadataDisabled", true);
    const QString root = dir.path() + "/inst";
    QDir().mkpath(root);
    MinecraftInstance instance(&global, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
    if (!makeJars(instance.gameRoot() + "/mods")) {
        std::fprintf(stderr, "could not write the mod jars\n");
        return 1;
    }
    // An unset or non-numeric ROUNDS reads as 0, so there are at least two warm rounds, even with
    // ROUNDS=1.
    const int rounds = qMax(2, qEnvironmentVariableIntValue("ROUNDS"));
    const double cold = scanMs(&instance);  // fills the page cache and the model
    const int rows = instance.loaderModList()->rowCount();
    // Checked before the warm rounds, so a scan that missed jars is not timed as a fast one.
    if (rows != jarCount) {
        std::fprintf(stderr, "the scan found %d of %d jars\n", rows, jarCount);
        return 1;
    }
    double best = 0;
    for (int round = 0; round < rounds; ++round) {
        const double ms = scanMs(&instance);
        // Zero stands for "no round yet"; without that case qMin would keep the initial 0.
        best = best == 0 ? ms : qMin(best, ms);
    }
    std::printf("ScanModFolders over %d jars: %.1f ms warm (%.3f ms per jar), %.1f ms on the first scan (%.3f ms per jar)\n", jarCount,
                best, best / jarCount, cold, cold / jarCount);
    // Exit code 2 means the target was missed, while 1 means that the jars or the scan were wrong.
    return benchVerdict(best < 500, "mod folder scan: %.1f ms warm for %d jars (target under 500 ms)", best, jarCount) ? 0 : 2;
}
