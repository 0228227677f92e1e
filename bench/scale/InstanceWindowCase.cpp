// The instance window of an instance with 1,000 mods, in the real program
// (`--show <id>` on a data folder of its own, in a process of its own per
// round, offscreen, every start-up address on a closed local port):
// - CONTENT clicked until the mods list holds every row, has been painted and
//   the GUI thread has answered a posted event (target under 1 s), beside a
//   bare mods folder model's scan of the same folder in the same run;
// - 60 jars copied into the folder from another thread while the window is
//   open: the longest gap between 10 ms GUI-thread ticks until the rescan and
//   every parse have ended (target under 50 ms), beside the bare model's;
// - the writes of the instance's settings file: none while the list loads and
//   rescans (no user action), one for a drag on a column handle.
// Best of ROUNDS (default 3); the writes are the most of any round.
#include "BenchVerdict.h"
#include "FileWriteCount.h"
#include "ScaleBench.h"
#include "ScaleWindows.h"

#include "content/ModFolderModel.h"
#include "content/PixmapCache.h"
#include "core/archives/ArchiveWriter.h"
#include "ui/pages/instance/ExternalResourcesPage.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeView>

#include <cstdio>
#include <thread>

namespace {

const int modCount = benchSize(1000, 100);
constexpr int arrivalCount = 60;
const char* const instanceId = "scale";

// Mod n, with a name, a version and authors of varied length, as real mods have.
bool writeJar(const QString& path, int n)
{
    static const char* const words[] = { "Tweaks", "Extended", "Library", "Compat", "Overhaul", "API" };
    QString name = QStringLiteral("Mod %1").arg(n);
    for (int word = 0; word < n % 5; ++word)
        name += QLatin1Char(' ') + QLatin1String(words[(n + word) % 6]);
    const QString id = QStringLiteral("mod%1").arg(n, 4, 10, QLatin1Char('0'));
    const QString version = QStringLiteral("%1.%2.%3+mc1.21.11").arg(n % 7).arg(n % 23).arg(n % 101);
    const QByteArray metadata =
        QStringLiteral(R"({"schemaVersion":1,"id":"%1","version":"%2","name":"%3","description":"Adds feature %4 to the game.",)"
                       R"("authors":["Author %5"],"depends":{"minecraft":">=1.21.11","fabricloader":"*"}})")
            .arg(id, version, name)
            .arg(n)
            .arg(n % 37)
            .toUtf8();
    VRKZip::ArchiveWriter jar(path);
    return jar.open() && jar.addFile(QStringLiteral("fabric.mod.json"), metadata) &&
           jar.addFile(QStringLiteral("com/example/%1/Main.class").arg(id), QByteArray(2048, 'c')) && jar.close();
}

bool writeJars(const QString& folder, int from, int to)
{
    QDir().mkpath(folder);
    for (int n = from; n < to; ++n)
        if (!writeJar(QStringLiteral("%1/mod%2.jar").arg(folder).arg(n, 4, 10, QLatin1Char('0')), n))
            return false;
    return true;
}

// A data folder with one instance of 1,000 mods, and 60 more jars beside it.
bool makeDataFolder(const QString& data)
{
    const QString folder = data + "/instances/" + instanceId;
    return ScaleBench::writeLauncherSettings(data) &&
           ScaleBench::writeFile(folder + "/instance.cfg", "InstanceType=OneSix\nname=Scale\n") &&
           ScaleBench::writeFile(folder + "/vrk-pack.json", R"({"components": [], "formatVersion": 1})") &&
           writeJars(folder + "/minecraft/mods", 0, modCount) && writeJars(data + "/arriving", modCount, modCount + arrivalCount);
}

// Copies the arriving jars into the folder one after another, from another thread.
std::thread copyIn(const QString& from, const QString& to)
{
    return std::thread([from, to] {
        for (const QString& name : QDir(from).entryList(QDir::Files, QDir::Name))
            QFile::copy(from + "/" + name, to + "/" + name);
    });
}

bool settled(const ResourceFolderModel& model, int rows)
{
    return model.rowCount() == rows && !model.isUpdating() && !model.hasOutstandingParseTasks();
}

void mouse(QHeaderView* header, QEvent::Type type, int x, Qt::MouseButtons held)
{
    const QPointF at(x, header->height() / 2);
    QMouseEvent event(type, at, header->viewport()->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &event);
}

// Drags the right edge of the column 60 pixels, as a hand on the mouse would.
void dragColumn(QHeaderView* header, int column)
{
    const int handle = header->sectionViewportPosition(column) + header->sectionSize(column) - 1;
    mouse(header, QEvent::MouseButtonPress, handle, Qt::LeftButton);
    for (int step = 1; step <= 6; ++step) {
        mouse(header, QEvent::MouseMove, handle + 10 * step, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    mouse(header, QEvent::MouseButtonRelease, handle + 60, Qt::NoButton);
    QCoreApplication::processEvents();
}

QToolButton* contentTab(InstanceWindow* window)
{
    for (auto* tab : window->findChildren<QToolButton*>(QStringLiteral("quorvaleWorkspaceTab")))
        if (tab->property("group").toInt() == 1)
            return tab;
    return nullptr;
}

int versionColumn(QTreeView* view)
{
    for (int column = 0; column < view->model()->columnCount(); ++column)
        if (view->model()->headerData(column, Qt::Horizontal).toString() == QLatin1String("Version"))
            return column;
    return -1;
}

// One round in the real program: prints "figures" with the open time, the
// longest gaps, the rescan time and the writes of each phase.
int measureWindow(const QString& data)
{
    InstanceWindow* window = ScaleWindows::settledInstanceWindow();
    QToolButton* tab = window ? contentTab(window) : nullptr;
    if (!tab) {
        std::fprintf(stderr, "no instance window with a CONTENT tab\n");
        return 1;
    }
    const QString root = data + "/instances/" + instanceId;
    FileWriteCount writes(root + "/instance.cfg");

    TickGapProbe ticks;
    ticks.start();
    QElapsedTimer clock;
    clock.start();
    tab->click();
    auto* page = dynamic_cast<ExternalResourcesPage*>(window->selectedPage());
    if (!page || page->id() != QLatin1String("mods")) {
        std::fprintf(stderr, "CONTENT did not open the mods page\n");
        return 1;
    }
    QTreeView* view = page->form()->treeView;
    const bool filled =
        ScaleWindows::waitForAnsweringPaint(view->viewport(), [view] { return view->model()->rowCount() == modCount; });
    const double openMs = clock.nsecsElapsed() / 1e6;
    ResourceFolderModel* model = page->folderModel();
    GuiBench::waitUntil([model] { return settled(*model, modCount); }, 120000);
    const double loadMs = clock.nsecsElapsed() / 1e6;
    ScaleWindows::quiet();
    const double openGapMs = ticks.stop();
    const int openWrites = writes.count();

    ticks.start();
    clock.restart();
    std::thread copier = copyIn(data + "/arriving", model->dir().absolutePath());
    const bool rescanned =
        GuiBench::waitUntil([model] { return settled(*model, modCount + arrivalCount); }, 120000);
    const double rescanMs = clock.nsecsElapsed() / 1e6;
    copier.join();
    ScaleWindows::quiet();
    const double rescanGapMs = ticks.stop();
    const int rescanWrites = writes.count() - openWrites;

    const int column = versionColumn(view);
    if (!filled || !rescanned || column < 0) {
        std::fprintf(stderr, "the list did not fill (%d rows)\n", model->rowCount());
        return 1;
    }
    dragColumn(view->header(), column);
    ScaleWindows::quiet();
    const int dragWrites = writes.count() - openWrites - rescanWrites;
    std::printf("figures %.1f %.1f %.1f %.1f %.1f %d %d %d\n", openMs, loadMs, openGapMs, rescanMs, rescanGapMs,
                openWrites, rescanWrites, dragWrites);
    std::fflush(stdout);
    window->close();
    return 0;
}

int runWindow(char* program, const QString& data)
{
    return ScaleWindows::inProgram(program, data, { "--show", instanceId }, [&data](Application&) { return measureWindow(data); });
}

// The same folder in a bare mods folder model, in this process: the scan, the
// load with every parse, and the longest tick gap while the 60 jars arrive.
struct Reference {
    double scanMs = 0;
    double loadMs = 0;
    double rescanGapMs = 0;
};

std::optional<Reference> bareModel(const QString& data)
{
    const QString folder = data + "/reference/mods";
    if (!writeJars(folder, 0, modCount))
        return std::nullopt;
    ModFolderModel model(QDir(folder), nullptr, false, true);
    Reference reference;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&model, &ResourceFolderModel::updateFinished, [&] {
        if (reference.scanMs == 0)
            reference.scanMs = clock.nsecsElapsed() / 1e6;
    });
    model.startWatching();
    if (!GuiBench::waitUntil([&model] { return settled(model, modCount); }, 120000))
        return std::nullopt;
    reference.loadMs = clock.nsecsElapsed() / 1e6;
    TickGapProbe ticks;
    ticks.start();
    std::thread copier = copyIn(data + "/arriving", folder);
    const bool rescanned = GuiBench::waitUntil([&model] { return settled(model, modCount + arrivalCount); }, 120000);
    copier.join();
    ScaleWindows::quiet();
    reference.rescanGapMs = ticks.stop();
    model.stopWatching();
    return rescanned ? std::optional(reference) : std::nullopt;
}

}  // namespace

int main(int argc, char** argv)
{
    QList<double> open, load, openGap, rescan, rescanGap, openWrites, rescanWrites, dragWrites;
    QList<double> scan, bareLoad, bareGap;
    const auto round = [&](int number, const QString& home, const QString& data) {
        PixmapCache pixmaps;
        PixmapCache::install(&pixmaps);
        const auto reference = bareModel(data);
        const auto figures = ScaleBench::runIsolated(home, { "--run-window", data });
        if (!reference || !figures || figures->size() != 8)
            return false;
        const QList<double>& f = *figures;
        std::printf("round %d: CONTENT %.0f ms (every mod parsed %.0f ms), longest gap %.1f ms; rescan %.0f ms, longest "
                    "gap %.1f ms; settings writes %.0f, %.0f, %.0f; bare model: scan %.0f ms, load %.0f ms, rescan "
                    "gap %.1f ms\n",
                    number, f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], reference->scanMs, reference->loadMs,
                    reference->rescanGapMs);
        open << f[0];
        load << f[1];
        openGap << f[2];
        rescan << f[3];
        rescanGap << f[4];
        openWrites << f[5];
        rescanWrites << f[6];
        dragWrites << f[7];
        scan << reference->scanMs;
        bareLoad << reference->loadMs;
        bareGap << reference->rescanGapMs;
        return true;
    };
    return ScaleWindows::caseMain(argc, argv, runWindow, makeDataFolder, round, [&] {
        using ScaleBench::best;
        using ScaleBench::worst;
        bool met = true;
        met &= benchVerdict(best(open) < 1000,
                            "instance window, %d mods: CONTENT to a filled, answering list %.0f ms, %.2fx the bare model's "
                            "scan of %.0f ms (target under 1000 ms)",
                            modCount, best(open), best(open) / best(scan), best(scan));
        std::printf("instance window, %d mods: every mod parsed after %.0f ms, %.2fx the bare model's %.0f ms; longest "
                    "gap meanwhile %.1f ms\n",
                    modCount, best(load), best(load) / best(bareLoad), best(bareLoad), best(openGap));
        met &= benchVerdict(best(rescanGap) < 50,
                            "instance window, rescan after %d jars arrive: longest GUI-thread gap %.1f ms, the bare "
                            "model's %.1f ms; every jar listed and parsed after %.0f ms (target under 50 ms)",
                            arrivalCount, best(rescanGap), best(bareGap), best(rescan));
        met &= benchVerdict(worst(openWrites) + worst(rescanWrites) == 0 && worst(dragWrites) == 1 && best(dragWrites) == 1,
                            "instance window: settings writes %.0f while loading, %.0f while rescanning, %.0f for one "
                            "column drag (target at most one per user action: none, none, one)",
                            worst(openWrites), worst(rescanWrites), worst(dragWrites));
        return met;
    });
}
