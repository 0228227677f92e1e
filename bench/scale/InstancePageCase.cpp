// An instance window page over many files, in the real program (`--show
// <id>` on a data folder of its own, a process of its own per round,
// offscreen, every start-up address on a closed local port). Built twice:
// - worlds-page: the worlds page over 200 worlds (a level.dat each, every
//   other one with an icon);
// - screenshots-page (SCALE_SCREENSHOTS): the screenshots page over 5,000
//   pictures of 640 x 360.
// Figures: the page selected until its view holds every row, has painted and
// the GUI thread has answered a posted event (target under 1 s); the longest
// gap between 10 ms GUI-thread ticks from the selection until the page's work
// has settled, and while the view is scrolled top to bottom half a page per
// frame (targets under 50 ms). Reference in the same run: a bare view of the
// same kind over a QFileSystemModel of the same folder, shown and scrolled the
// same way. Best of ROUNDS (default 3).
#include "BenchVerdict.h"
#include "ScaleBench.h"
#include "ScaleWindows.h"
#include "ScreenshotPicture.h"
#include "WorldFixtures.h"

#include "application/LocalTimeZone.h"
#include "ui/pages/BasePage.h"

#include <QFileSystemModel>
#include <QImage>
#include <QListView>
#include <QTemporaryDir>
#include <QTreeView>

#include <cstdio>
#include <memory>

namespace {

const char* const instanceId = "scale";

#ifdef SCALE_SCREENSHOTS
const int fileCount = benchSize(5000, 300);
const char* const what = "screenshots page";
const char* const items = "pictures";
const char* const pageId = "screenshots";
const char* const viewName = "listView";
const char* const folderName = "screenshots";

bool writeItems(const QString& folder)
{
    QImage image(640, 360, QImage::Format_RGB32);
    for (int n = 0; n < fileCount; ++n) {
        paintScreenshot(image, n);
        if (!image.save(QStringLiteral("%1/2026-01-%2_%3.png").arg(folder).arg(1 + n % 28, 2, 10, QLatin1Char('0')).arg(n),
                        "PNG", 90))
            return false;
    }
    return true;
}
#else
const int fileCount = benchSize(200, 50);
const char* const what = "worlds page";
const char* const items = "worlds";
const char* const pageId = "worlds";
const char* const viewName = "worldTreeView";
const char* const folderName = "saves";

bool writeItems(const QString& folder)
{
    QImage icon(64, 64, QImage::Format_RGB32);
    for (int n = 0; n < fileCount; ++n) {
        const QString name = QStringLiteral("World %1").arg(n);
        const QString path = WorldFixtures::makeWorldFolder(
            folder, name, WorldFixtures::levelDat(name, n % 3, 1700000000000LL + n * 86400000LL, n * 7919LL));
        icon.fill(QColor::fromHsv((n * 37) % 360, 150, 200));
        if (n % 2 == 0 && !icon.save(path + "/icon.png"))
            return false;
    }
    return true;
}
#endif

bool makeDataFolder(const QString& data)
{
    const QString folder = data + "/instances/" + instanceId;
    const QString files = folder + "/minecraft/" + folderName;
    return ScaleBench::writeLauncherSettings(data) &&
           ScaleBench::writeFile(folder + "/instance.cfg", "InstanceType=OneSix\nname=Scale\n") &&
           ScaleBench::writeFile(folder + "/vrk-pack.json", R"({"components": [], "formatVersion": 1})") &&
           QDir().mkpath(files) && writeItems(files);
}

int rows(QAbstractItemView* view)
{
    return view->model() ? view->model()->rowCount(view->rootIndex()) : 0;
}

// One round in the real program: prints "figures" with the time to the
// answering page, the longest gap until it settled and the scroll's.
int measurePage()
{
    InstanceWindow* window = ScaleWindows::settledInstanceWindow();
    if (!window)
        return 1;
    TickGapProbe ticks;
    ticks.start();
    QElapsedTimer clock;
    clock.start();
    BasePage* page = window->selectPage(QLatin1String(pageId)) ? window->selectedPage() : nullptr;
    auto* view = page ? dynamic_cast<QWidget*>(page)->findChild<QAbstractItemView*>(QLatin1String(viewName)) : nullptr;
    if (!view) {
        std::fprintf(stderr, "no %s\n", what);
        return 1;
    }
    const bool filled = ScaleWindows::waitForAnsweringPaint(view->viewport(), [view] { return rows(view) == fileCount; });
    const double openMs = clock.nsecsElapsed() / 1e6;
    ScaleWindows::settleStart();
    const double openGapMs = ticks.stop();
    const double scrollGapMs = ScaleWindows::scrollGap(view);
    if (!filled || scrollGapMs < 0) {
        std::fprintf(stderr, "the %s did not fill or scroll (%d rows)\n", what, rows(view));
        return 1;
    }
    std::printf("figures %.1f %.1f %.1f\n", openMs, openGapMs, scrollGapMs);
    std::fflush(stdout);
    window->close();
    return 0;
}

int runWindow(char* program, const QString& data)
{
    return ScaleWindows::inProgram(program, data, { "--show", instanceId }, [](Application&) { return measurePage(); });
}

struct Reference {
    double openMs = 0;
    double scrollGapMs = 0;
};

// A bare view of the page's kind over a file system model of the same folder.
std::optional<Reference> bareView(const QString& folder)
{
    QFileSystemModel model;
    model.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot);
#ifdef SCALE_SCREENSHOTS
    auto view = std::make_unique<QListView>();
    static_cast<QListView*>(view.get())->setViewMode(QListView::IconMode);
    static_cast<QListView*>(view.get())->setUniformItemSizes(true);
#else
    auto view = std::make_unique<QTreeView>();
#endif
    view->resize(1100, 700);
    QElapsedTimer clock;
    clock.start();
    view->setModel(&model);
    view->setRootIndex(model.setRootPath(folder));
    view->show();
    QAbstractItemView* shown = view.get();
    if (!ScaleWindows::waitForAnsweringPaint(shown->viewport(), [shown] { return rows(shown) == fileCount; }))
        return std::nullopt;
    Reference reference{ clock.nsecsElapsed() / 1e6, ScaleWindows::scrollGap(shown) };
    return reference.scrollGapMs < 0 ? std::nullopt : std::optional(reference);
}

}  // namespace

int main(int argc, char** argv)
{
    QList<double> open, openGap, scrollGap, bareOpen, bareGap;
    const auto round = [&](int number, const QString& home, const QString& data) {
        const auto reference = bareView(data + "/instances/" + instanceId + "/minecraft/" + folderName);
        const auto figures = ScaleBench::runIsolated(home, { "--run-window", data });
        if (!reference || !figures || figures->size() != 3)
            return false;
        const QList<double>& f = *figures;
        std::printf("round %d: %s to %d %s painted %.0f ms, longest gap %.1f ms until settled, %.1f ms while "
                    "scrolling; bare view: %.0f ms, scroll gap %.1f ms\n",
                    number, what, fileCount, items, f[0], f[1], f[2], reference->openMs, reference->scrollGapMs);
        open << f[0];
        openGap << f[1];
        scrollGap << f[2];
        bareOpen << reference->openMs;
        bareGap << reference->scrollGapMs;
        return true;
    };
    // The bare file system model sorts by file times too.
    LocalTimeZone::nameProcessZone();
    return ScaleWindows::caseMain(argc, argv, runWindow, makeDataFolder, round, [&] {
        using ScaleBench::best;
        bool met = true;
        met &= benchVerdict(best(open) < 1000,
                            "%s, %d %s: selected to a filled, painted, answering view %.0f ms, %.2fx the bare view's %.0f ms "
                            "(target under 1000 ms)",
                            what, fileCount, items, best(open), best(open) / best(bareOpen), best(bareOpen));
        met &= benchVerdict(best(openGap) < 50,
                            "%s, %d %s: longest GUI-thread gap from the selection until settled %.1f ms (target under 50 ms)",
                            what, fileCount, items, best(openGap));
        met &= benchVerdict(best(scrollGap) < 50,
                            "%s, %d %s: longest GUI-thread gap scrolling %.1f ms, the bare view's %.1f ms (target under 50 ms)",
                            what, fileCount, items, best(scrollGap), best(bareGap));
        return met;
    });
}
