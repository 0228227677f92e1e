// How long a screen reader waits for a whole window: the real program start
// (the application object over a data folder of one 1.21.11 Fabric instance,
// with --dir) in a process of its own, its main window shown, then the walk
// of its QAccessible tree; then the content library's mod dialog over the
// instance, its first page of 25 results from the tests' Modrinth stand-in on
// 127.0.0.1 (served by this process with the components' metadata), and the
// walk of its tree. A walk asks
// one node per event-loop turn, as answers to bus calls come, for its name,
// description, role, state, place, value or text, and children: whatever else
// the GUI thread does between turns (painting, animations) is in the figure.
//
// The reference, in the same run and process before the launcher's windows
// show: a plain window of as many push buttons, walked the same way; its time
// per node, times the window's node count, is what the walk would take with
// nothing else on the thread. Target: each walk under 500 ms ("well under a
// second"), best of three.
//   accessibility-bench

#include "BenchVerdict.h"
#include "FakeModrinthApi.h"
#include "MetaTree.h"
#include "ProgramEnvironment.h"
#include "TestFiles.h"
#include "TestHttpServer.h"

#include "application/Application.h"
#include "content/ModFolderModel.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceList.h"
#include "shell/MainWindow.h"
#include "ui/dialogs/ContentDownloadOpener.h"
#include "ui/dialogs/ResourceDownloadDialog.h"
#include "ui/pages/modplatform/ResourceModel.h"
#include "ui/pages/modplatform/ResourcePage.h"

#include <QAccessible>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr double targetMs = 500;
const int rounds = benchSize(3, 1);
constexpr int libraryResults = 25;
const char* const instanceId = "walk";

void writeFile(const QString& path, const QByteArray& content)
{
    if (!TestFiles::write(path, content))
        qFatal("cannot write %s", qPrintable(path));
}

void makeDataFolder(const QString& data)
{
    writeFile(data + "/quorvale-launcher.cfg",
              "Language=en_US\nIgnoreJavaWizard=true\nUserAskedAboutAutomaticJavaDownload=true\n"
              "JvmArgs=-Djava.io.tmpdir=/var/tmp\n");
    const QString folder = data + "/instances/" + instanceId;
    writeFile(folder + "/instance.cfg", "InstanceType=OneSix\nname=Walk\n");
    writeFile(folder + "/vrk-pack.json",
              R"({"formatVersion": 1, "components": [)"
              R"({"uid": "net.minecraft", "version": "1.21.11", "cachedVersion": "1.21.11", "important": true},)"
              R"({"uid": "net.fabricmc.fabric-loader", "version": "0.18.1", "cachedVersion": "0.18.1"}]})");
}

struct Walk {
    int nodes = 0;
    int items = 0;  // list, tree and table items among them
    double ms = 0;
};

// Walks the tree under `root`, one node per event-loop turn. Nodes are held
// by their ids, so one that goes away during the walk is skipped.
Walk walkTree(QObject* root)
{
    Walk walk;
    QList<QAccessible::Id> queue;
    QSet<QAccessible::Id> seen;
    if (QAccessibleInterface* face = QAccessible::queryAccessibleInterface(root))
        queue.append(QAccessible::uniqueId(face));
    QEventLoop loop;
    QElapsedTimer clock;
    std::function<void()> step = [&] {
        if (queue.isEmpty()) {
            loop.quit();
            return;
        }
        QAccessibleInterface* node = QAccessible::accessibleInterface(queue.takeFirst());
        if (node && node->isValid()) {
            ++walk.nodes;
            const QAccessible::Role role = node->role();
            walk.items += role == QAccessible::ListItem || role == QAccessible::TreeItem || role == QAccessible::Cell;
            volatile qsizetype sink = node->text(QAccessible::Name).size() + node->text(QAccessible::Description).size();
            sink = sink + role + int(node->state().focused) + node->rect().width();
            if (QAccessibleValueInterface* value = node->valueInterface())
                sink = sink + value->currentValue().toString().size();
            if (QAccessibleTextInterface* text = node->textInterface())
                sink = sink + text->text(0, std::min(text->characterCount(), 200)).size();
            for (int i = 0, count = node->childCount(); i < count; ++i) {
                QAccessibleInterface* child = node->child(i);
                if (!child)
                    continue;
                const QAccessible::Id id = QAccessible::uniqueId(child);
                if (!seen.contains(id)) {
                    seen.insert(id);
                    queue.append(id);
                }
            }
        }
        QTimer::singleShot(0, &loop, step);
    };
    clock.start();
    QTimer::singleShot(0, &loop, step);
    loop.exec();
    walk.ms = clock.nsecsElapsed() / 1e6;
    return walk;
}

Walk bestOf(QObject* root)
{
    Walk best;
    for (int round = 0; round < rounds; ++round) {
        const Walk walk = walkTree(root);
        if (round == 0 || walk.ms < best.ms)
            best = walk;
    }
    return best;
}

// Runs the event loop until `done` holds or `ms` pass; false on the time-out.
bool waitFor(const std::function<bool()>& done, int ms)
{
    const QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

void closeBoxes()
{
    // Offline, the instance's component update may end in an error box; the user closes it.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<QMessageBox*>(top) && top->isVisible())
            top->close();
}

bool verdict(const char* what, const Walk& walk, double referencePerNode)
{
    const double reference = referencePerNode * walk.nodes;
    return benchVerdict(walk.ms < targetMs,
                        "%s: walk of %d nodes (%d items) in %.1f ms, %.1fx the plain-widget reference (%.1f ms) (target under %.0f ms)",
                        what, walk.nodes, walk.items, walk.ms, reference > 0 ? walk.ms / reference : 0, reference, targetMs);
}

int runProgram(const char* program, const QString& data)
{
    QByteArray name(program);
    QByteArray dirOption("--dir");
    QByteArray dirValue = data.toLocal8Bit();
    char* argv[] = { name.data(), dirOption.data(), dirValue.data(), nullptr };
    int argc = 3;
    Application app(argc, argv);
    if (app.status() != Application::Initialized)
        return 1;
    // A screen reader on the bus: the tree answers from here on.
    QAccessible::setActive(true);

    QWidget plain;
    auto* grid = new QGridLayout(&plain);
    for (int i = 0; i < 400; ++i)
        grid->addWidget(new QPushButton(QStringLiteral("Button %1").arg(i), &plain), i / 20, i % 20);
    plain.show();
    waitFor([] { return false; }, 300);
    const Walk reference = bestOf(&plain);
    plain.hide();
    const double perNode = reference.nodes > 0 ? reference.ms / reference.nodes : 0;
    std::printf("reference: %d nodes of plain widgets in %.1f ms\n", reference.nodes, reference.ms);

    MainWindow* main = app.showMainWindow();
    if (!main)
        return 1;
    main->activateWindow();
    // Settled as after a start: the first paints, the news and update checks done.
    waitFor([] { return false; }, 3000);
    closeBoxes();
    bool met = verdict("main window", bestOf(main), perNode);

    auto* instance = qobject_cast<MinecraftInstance*>(app.instances()->getInstanceById(instanceId));
    ContentDownloadOpener* opener = ContentDownloadOpener::get();
    if (!instance || !opener) {
        std::fprintf(stderr, "no instance or no content library\n");
        return 1;
    }
    // The library offers the platforms of the instance's loader: its
    // components resolved first, as when the player opens it from the instance.
    if (auto loaded = instance->getPackProfile()->reloadIfUnresolved(Net::Mode::Online); !loaded) {
        std::fprintf(stderr, "the components did not load: %s\n", qPrintable(loaded.error()));
        return 1;
    }
    if (!waitFor([instance] { return instance->getPackProfile()->getSupportedModLoaders().has_value(); }, 60000)) {
        std::fprintf(stderr, "the components did not resolve\n");
        return 1;
    }
    QDialog* dialog = opener->createDownloadDialog(ContentKind::Mods, main, instance->loaderModList(), instance, false);
    auto* library = qobject_cast<ResourceDownload::ResourceDownloadDialog*>(dialog);
    if (!library) {
        std::fprintf(stderr, "no mod dialog\n");
        return 1;
    }
    library->show();
    library->activateWindow();
    waitFor([] { return false; }, 500);
    // The player searches, when the page did not start a search itself.
    if (ResourceDownload::ResourcePage* page = library->selectedPage();
        page && page->getModelForTests()->rowCount() == 0 && !page->getModelForTests()->activeSearchTask())
        page->getModelForTests()->searchWithTerm(QStringLiteral("Mod"), 0);
    const auto loaded = [library] {
        ResourceDownload::ResourcePage* page = library->selectedPage();
        return page && page->getModelForTests()->rowCount() >= libraryResults && !page->getModelForTests()->activeSearchTask();
    };
    if (!waitFor(loaded, 60000)) {
        closeBoxes();
        std::fprintf(stderr, "the mod page listed no results\n");
        return 1;
    }
    waitFor([] { return false; }, 1000);
    closeBoxes();
    met &= verdict("content library", bestOf(library), perNode);
    delete library;
    return met ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--program") == 0)
        return runProgram(argv[0], QString::fromLocal8Bit(argv[2]));

    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QDir dir(home.path());
    const QString data = dir.filePath("data");
    makeDataFolder(data);
    if (!ProgramEnvironment::prepare(home.path()))
        qFatal("cannot make the runtime folder");

    TestHttpServer api;
    FakeModrinthApi modrinth;
    for (int i = 0; i < libraryResults; ++i) {
        FakeModrinthApi::Project project;
        project.id = QStringLiteral("Mod%1").arg(i);
        project.slug = project.id.toLower();
        project.title = QStringLiteral("Mod %1").arg(i);
        project.description = QStringLiteral("A mod for the bench, number %1, with a longer summary line.").arg(i);
        project.versions = { { project.id + "-2", "", "release" } };
        modrinth.projects.append(project);
    }
    // The metadata of the instance's components, so its list resolves as it would online.
    MetaTree::game().serve(api);
    api.setHandler([&modrinth](const TestHttpServer::Request& request) { return modrinth.answer(request); });
    if (!api.listen()) {
        std::fprintf(stderr, "the Modrinth stand-in did not start\n");
        return 1;
    }

    // Offscreen, a private home, every service at a closed port but the
    // metadata and Modrinth, which are the stand-ins.
    QProcessEnvironment env = ProgramEnvironment::make(home.path());
    const QString temp = dir.filePath("tmp");
    QDir().mkpath(temp);
    env.insert("TMPDIR", temp);
    env.insert("QUORVALELAUNCHER_URL_META", api.url(QStringLiteral("/v1/")).toString());
    env.insert("QUORVALELAUNCHER_URL_MODRINTH_API", api.url(QStringLiteral("/v2")).toString());
    env.insert("QUORVALELAUNCHER_URL_MODRINTH_STAGING", QString());

    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(180000, &loop, &QEventLoop::quit);
    process.start(QCoreApplication::applicationFilePath(), { "--program", data });
    loop.exec();
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        std::fprintf(stderr, "the program did not finish\n");
        return 1;
    }
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 1;
}
