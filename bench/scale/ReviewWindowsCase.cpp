// The windows a pack install asks the user with, over a pack listing 10,000
// files, offscreen: the optional files ("Select Mods" of a pack's optional
// files), the files from outside the platforms ("Easy There!") and the files
// to fetch by hand (the blocked files window, no folders watched). Each is
// made as the install makes it and shown, until its list has painted and the
// GUI thread has answered a posted event (target under 500 ms); then its list
// is scrolled top to bottom half a page a step, each step repainted at once
// (target: the slowest step within a frame, 16 ms). Reference in the same
// run: a bare QListWidget of the same 10,000 texts. Best of ROUNDS (default 3).
#include "BenchVerdict.h"
#include "ScaleWindows.h"

#include "modpacks/BlockedMod.h"
#include "ui/dialogs/BlockedModsDialog.h"
#include "ui/dialogs/OptionalModDialog.h"
#include "ui/dialogs/UntrustedModsDialog.h"

#include <QAbstractScrollArea>
#include <QListWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>

namespace {

const int fileCount = benchSize(10000, 500);

QStringList packFiles()
{
    static const char* const folders[] = { "mods", "resourcepacks", "shaderpacks", "config" };
    QStringList files;
    for (int n = 0; n < fileCount; ++n)
        files << QStringLiteral("%1/%2-mod-%3-%4.%5.%6+1.21.11.jar")
                     .arg(QLatin1String(folders[n % 4]), n % 3 ? QStringLiteral("extended") : QStringLiteral("lib"))
                     .arg(n)
                     .arg(n % 7)
                     .arg(n % 13)
                     .arg(n % 101);
    return files;
}

// The window's largest scrolling part: its list.
QAbstractScrollArea* listOf(QWidget* window)
{
    QList<QAbstractScrollArea*> areas = window->findChildren<QAbstractScrollArea*>();
    if (auto* itself = qobject_cast<QAbstractScrollArea*>(window))
        areas << itself;
    QAbstractScrollArea* list = nullptr;
    for (auto* area : areas)
        if (area->isVisible() && (!list || area->height() * area->width() > list->height() * list->width()))
            list = area;
    return list;
}

struct Figures {
    double openMs = -1;
    double slowestStepMs = -1;
};

// Makes and shows the window, then scrolls its list a step at a time, each repainted at once.
Figures measure(const std::function<std::unique_ptr<QWidget>()>& make)
{
    Figures figures;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<QWidget> window = make();
    window->show();
    QAbstractScrollArea* list = nullptr;
    if (!ScaleWindows::waitForAnsweringPaint(window.get(), [&] { return (list = listOf(window.get())) != nullptr; }))
        return figures;
    figures.openMs = clock.nsecsElapsed() / 1e6;
    QScrollBar* bar = list->verticalScrollBar();
    figures.slowestStepMs = 0;
    while (bar->value() < bar->maximum()) {
        clock.restart();
        bar->setValue(std::min(bar->maximum(), bar->value() + std::max(1, bar->pageStep() / 2)));
        list->viewport()->repaint();
        figures.slowestStepMs = std::max(figures.slowestStepMs, clock.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return figures;
}

struct Window {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    QList<double> open{};
    QList<double> step{};
};

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    GuiBench::quietLogs();
    const QStringList files = packFiles();
    QList<BlockedMod> blocked;
    for (const QString& file : files)
        blocked.append({ .name = file.section('/', 1),
                         .websiteUrl = QStringLiteral("https://www.curseforge.com/minecraft/mc-mods/%1").arg(file.section('/', 1)),
                         .hash = QStringLiteral("%1").arg(qHash(file), 40, 16, QLatin1Char('0')),
                         .targetFolder = file.section('/', 0, 0) });
    Window windows[] = {
        { "bare list widget", [&files] {
             auto list = std::make_unique<QListWidget>();
             list->addItems(files);
             list->resize(635, 400);
             return std::unique_ptr<QWidget>(std::move(list));
         } },
        { "optional files", [&files] { return std::unique_ptr<QWidget>(std::make_unique<OptionalModDialog>(nullptr, files)); } },
        { "\"Easy There!\"", [&files] { return std::unique_ptr<QWidget>(std::make_unique<UntrustedModsDialog>(files)); } },
        { "blocked files", [&blocked] {
             return std::unique_ptr<QWidget>(std::make_unique<BlockedModsDialog>(
                 nullptr, QStringLiteral("Mods not available for automatic download"),
                 QStringLiteral("Download these files by hand:"), blocked));
         } },
    };
    for (int round = 1; round <= ScaleBench::rounds(); ++round) {
        for (Window& window : windows) {
            const Figures figures = measure(window.make);
            if (figures.slowestStepMs < 0) {
                std::fprintf(stderr, "round %d: the %s window showed no list\n", round, window.name);
                return 1;
            }
            std::printf("round %d: %s: painted %.0f ms, slowest scroll step %.1f ms\n", round, window.name,
                        figures.openMs, figures.slowestStepMs);
            window.open << figures.openMs;
            window.step << figures.slowestStepMs;
        }
    }
    using ScaleBench::best;
    bool met = true;
    const Window& bare = windows[0];
    for (const Window& window : std::span(windows).subspan(1)) {
        met &= benchVerdict(best(window.open) < 500,
                            "review window %s, %d files: made and shown to a painted, answering list %.0f ms, the bare "
                            "list's %.0f ms (target under 500 ms)",
                            window.name, fileCount, best(window.open), best(bare.open));
        met &= benchVerdict(best(window.step) < 16,
                            "review window %s, %d files: slowest scroll step %.1f ms, the bare list's %.1f ms (target "
                            "under 16 ms)",
                            window.name, fileCount, best(window.step), best(bare.step));
    }
    return met ? 0 : 2;
}
