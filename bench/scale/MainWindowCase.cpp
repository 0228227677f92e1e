// The main window over 1,000 instances, in the real program (a data folder of
// its own, a process of its own per round, offscreen, every start-up address
// on a closed local port):
// - from the process start to PROFILES showing the grid with every instance,
//   painted, with the GUI thread answering a posted event (target under 1 s);
// - the longest gap between 10 ms GUI-thread ticks from the end of the
//   application's construction until the start has settled, and while the
//   grid is scrolled from top to bottom half a page per frame (targets under 50 ms);
// beside a bare QListView in icon mode over a QStandardItemModel of 1,000
// named rows with icons, shown and scrolled the same way in the same run.
// Best of ROUNDS (default 3).
#include "BenchVerdict.h"
#include "ProcessClock.h"
#include "ScaleBench.h"
#include "ScaleWindows.h"

#include "application/Application.h"
#include "shell/MainWindow.h"
#include "ui/instanceview/InstanceView.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QMap>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QUuid>

#include <cstdio>

namespace {

const int instanceCount = benchSize(1000, 100);
constexpr int groupCount = 25;

QString instanceName(int n)
{
    static const char* const words[] = { "Survival", "Create", "Skyblock", "Vanilla+", "Tech", "Magic", "Hardcore" };
    QString name = QStringLiteral("%1 %2").arg(QLatin1String(words[n % 7])).arg(n);
    if (n % 3 == 0)
        name += QStringLiteral(" (1.21.11)");
    return name;
}

// A data folder of 1,000 instances in 25 groups, each with a settings file and a component list,
// as the launcher leaves it after a first start.
bool makeDataFolder(const QString& data)
{
    if (!ScaleBench::writeLauncherSettings(data))
        return false;
    QMap<QString, QStringList> members;
    for (int n = 0; n < instanceCount; ++n) {
        const QString id = QStringLiteral("inst%1").arg(n, 4, 10, QLatin1Char('0'));
        const QString folder = data + "/instances/" + id;
        // Each with the id an instance keeps from its first load on.
        const QByteArray config = QStringLiteral("InstanceType=OneSix\nname=%1\nuuid=%2\n")
                                      .arg(instanceName(n), QUuid::createUuid().toString(QUuid::Id128))
                                      .toUtf8();
        if (!ScaleBench::writeFile(folder + "/instance.cfg", config) ||
            !ScaleBench::writeFile(folder + "/vrk-pack.json", R"({"components": [], "formatVersion": 1})"))
            return false;
        members[QStringLiteral("Group %1").arg(n % groupCount)].append(id);
    }
    QJsonObject groups;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        groups.insert(it.key(), QJsonObject{ { "hidden", false }, { "instances", QJsonArray::fromStringList(*it) } });
    return ScaleBench::writeFile(data + "/instgroups.json",
                                 QJsonDocument(QJsonObject{ { "formatVersion", "1" }, { "groups", groups } }).toJson());
}

bool showProfiles(MainWindow* window)
{
    for (QToolButton* button : window->findChildren<QToolButton*>(QStringLiteral("quorvaleRailButton")))
        if (button->text() == QLatin1String("PROFILES")) {
            button->click();
            return true;
        }
    return false;
}

// One round in the real program: prints "figures" with the time from the
// process start to the answering grid, the longest gap of the start and the
// longest gap of the scroll.
int measureStart(Application& app)
{
    TickGapProbe ticks;
    ticks.start();
    MainWindow* window = app.showMainWindow();
    if (!window || !showProfiles(window)) {
        std::fprintf(stderr, "no main window with PROFILES\n");
        return 1;
    }
    InstanceView* view = window->instanceView();
    const bool filled = ScaleWindows::waitForAnsweringPaint(view->viewport(), [view] {
        return view->isVisible() && view->model() && view->model()->rowCount() >= instanceCount;
    });
    const double paintMs = msSinceProcessStart();
    ScaleWindows::settleStart();
    const double startGapMs = ticks.stop();
    const double scrollGapMs = ScaleWindows::scrollGap(view);
    if (!filled || scrollGapMs < 0) {
        std::fprintf(stderr, "the grid did not fill or scroll (%d rows)\n", view->model() ? view->model()->rowCount() : -1);
        return 1;
    }
    std::printf("figures %.1f %.1f %.1f\n", paintMs, startGapMs, scrollGapMs);
    std::fflush(stdout);
    return 0;
}

int runWindow(char* program, const QString& data)
{
    return ScaleWindows::inProgram(program, data, {}, measureStart);
}

// The bare list, in this process: show to an answering paint, and the scroll gap.
struct Reference {
    double paintMs = 0;
    double scrollGapMs = 0;
};

std::optional<Reference> bareList()
{
    QStandardItemModel model;
    QPixmap icon(48, 48);
    icon.fill(QColor(70, 110, 160));
    for (int n = 0; n < instanceCount; ++n)
        model.appendRow(new QStandardItem(QIcon(icon), instanceName(n)));
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setResizeMode(QListView::Adjust);
    view.setUniformItemSizes(true);
    view.setWordWrap(true);
    view.resize(1280, 800);
    QElapsedTimer clock;
    clock.start();
    view.setModel(&model);
    view.show();
    if (!ScaleWindows::waitForAnsweringPaint(view.viewport(), [] { return true; }))
        return std::nullopt;
    Reference reference{ clock.nsecsElapsed() / 1e6, ScaleWindows::scrollGap(&view) };
    return reference.scrollGapMs < 0 ? std::nullopt : std::optional(reference);
}

}  // namespace

int main(int argc, char** argv)
{
    QList<double> paint, startGap, scrollGap, barePaint, bareGap;
    const auto round = [&](int number, const QString& home, const QString& data) {
        const auto reference = bareList();
        const auto figures = ScaleBench::runIsolated(home, { "--run-window", data });
        if (!reference || !figures || figures->size() != 3)
            return false;
        const QList<double>& f = *figures;
        std::printf("round %d: grid painted %.0f ms after the process start, longest gap %.1f ms while starting, "
                    "%.1f ms while scrolling; bare list: painted %.1f ms after show, scroll gap %.1f ms\n",
                    number, f[0], f[1], f[2], reference->paintMs, reference->scrollGapMs);
        paint << f[0];
        startGap << f[1];
        scrollGap << f[2];
        barePaint << reference->paintMs;
        bareGap << reference->scrollGapMs;
        return true;
    };
    return ScaleWindows::caseMain(argc, argv, runWindow, makeDataFolder, round, [&] {
        using ScaleBench::best;
        bool met = true;
        met &= benchVerdict(best(paint) < 1000,
                            "main window, %d instances: process start to the painted, answering grid %.0f ms; the bare "
                            "list paints %.1f ms after show (target under 1000 ms)",
                            instanceCount, best(paint), best(barePaint));
        met &= benchVerdict(best(startGap) < 50,
                            "main window, %d instances: longest GUI-thread gap from the application's construction until "
                            "the start has settled %.1f ms (target under 50 ms)",
                            instanceCount, best(startGap));
        met &= benchVerdict(best(scrollGap) < 50,
                            "main window, %d instances: longest GUI-thread gap scrolling the grid %.1f ms, the bare list's "
                            "%.1f ms (target under 50 ms)",
                            instanceCount, best(scrollGap), best(bareGap));
        return met;
    });
}
