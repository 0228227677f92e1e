// The game log page of the real program's instance window (`--show <id>` on a
// data folder of its own, a process of its own per round, offscreen, every
// start-up address on a closed local port, the line limit at 1,000,000) fed
// 1,000,000 lines of game output through a launch task's log, 500 lines per
// event-loop turn as the game's output arrives:
// - the longest gap between 10 ms GUI-thread ticks during the feed (target
//   under 50 ms) and the lines per second, beside a bare plain text view fed
//   the same lines the same way in the same run;
// - once the log holds every line, another page selected and the log page
//   again, until its view has painted and the GUI thread has answered a
//   posted event (target under 1 s), with the longest gap meanwhile (target
//   under 50 ms).
// Best of ROUNDS (default 3).
#include "BenchVerdict.h"
#include "ScaleBench.h"
#include "ScaleWindows.h"

#include "instances/InstanceList.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "ui/pages/instance/LogPage.h"

#include <QPlainTextEdit>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int lineCount = benchSize(1000000, 20000);
constexpr int chunkSize = 500;
const char* const instanceId = "scale";

// Game output of varied length: render thread chatter, mod loading, chunk warnings.
QStringList gameLines()
{
    static const char* const threads[] = { "Render thread", "Server thread", "Worker-Main-3", "IO-Worker-12" };
    static const char* const levels[] = { "INFO", "INFO", "WARN", "DEBUG" };
    QStringList lines;
    lines.reserve(lineCount);
    for (int n = 0; n < lineCount; ++n) {
        QString line = QStringLiteral("[%1:%2:%3] [%4/%5]: ")
                           .arg(n / 36000 % 24, 2, 10, QLatin1Char('0'))
                           .arg(n / 600 % 60, 2, 10, QLatin1Char('0'))
                           .arg(n / 10 % 60, 2, 10, QLatin1Char('0'))
                           .arg(QLatin1String(threads[n % 4]), QLatin1String(levels[n % 4]));
        if (n % 7 == 0)
            line += QStringLiteral("Can't keep up! Is the server overloaded? Running %1ms or %2 ticks behind").arg(n % 5000).arg(n % 100);
        else if (n % 3 == 0)
            line += QStringLiteral("Loaded %1 recipes for mod%2 from config/mod%2/recipes.json").arg(n % 900).arg(n % 500);
        else
            line += QStringLiteral("Chunk [%1, %2] in world minecraft:overworld saved").arg(n % 311 - 150).arg(n % 173 - 80);
        lines << line;
    }
    return lines;
}

bool makeDataFolder(const QString& data)
{
    const QString folder = data + "/instances/" + instanceId;
    return ScaleBench::writeLauncherSettings(data, QStringLiteral("ConsoleMaxLines=%1\n").arg(lineCount).toUtf8()) &&
           ScaleBench::writeFile(folder + "/instance.cfg", "InstanceType=OneSix\nname=Scale\n") &&
           ScaleBench::writeFile(folder + "/vrk-pack.json", R"({"components": [], "formatVersion": 1})");
}

struct Feed {
    double linesPerSecond = 0;
    double longestGapMs = 0;
};

// Feeds the lines a chunk per event-loop turn through add.
Feed feed(const QStringList& lines, const std::function<void(const QStringList&)>& add)
{
    QCoreApplication::processEvents();
    TickGapProbe ticks;
    ticks.start();
    QElapsedTimer clock;
    clock.start();
    for (int start = 0; start < lines.size(); start += chunkSize) {
        add(lines.mid(start, chunkSize));
        QCoreApplication::processEvents();
    }
    Feed result;
    result.linesPerSecond = lines.size() / (clock.nsecsElapsed() / 1e9);
    ScaleWindows::quiet(100);
    result.longestGapMs = ticks.stop();
    return result;
}

// One round in the real program: prints "figures" with the feed's lines per
// second and longest gap, then the time to the shown log page and its gap.
int measureLog(Application& app)
{
    InstanceWindow* window = ScaleWindows::settledInstanceWindow();
    BaseInstance* instance = app.instances()->getInstanceById(instanceId);
    auto* page = window && instance && window->selectPage(QStringLiteral("console"))
                     ? dynamic_cast<LogPage*>(window->selectedPage())
                     : nullptr;
    auto* view = page ? page->findChild<QPlainTextEdit*>() : nullptr;
    if (!view) {
        std::fprintf(stderr, "no game log page\n");
        return 1;
    }
    std::unique_ptr<LaunchTask> task = LaunchTask::create(instance);
    page->attachLaunchTask(task.get(), true);
    const QStringList lines = gameLines();
    const Feed fed = feed(lines, [&task](const QStringList& chunk) { task->onLogLines(chunk, MessageLevel::StandardOutput); });
    const int held = task->getLogModel()->rowCount();

    window->selectPage(QStringLiteral("worlds"));
    ScaleWindows::quiet();
    TickGapProbe ticks;
    ticks.start();
    QElapsedTimer clock;
    clock.start();
    window->selectPage(QStringLiteral("console"));
    const bool shown = ScaleWindows::waitForAnsweringPaint(view->viewport(), [view] { return view->isVisible(); });
    const double showMs = clock.nsecsElapsed() / 1e6;
    ScaleWindows::quiet();
    const double showGapMs = ticks.stop();
    if (held != lineCount || !shown) {
        std::fprintf(stderr, "the log holds %d lines\n", held);
        return 1;
    }
    std::printf("figures %.0f %.1f %.1f %.1f\n", fed.linesPerSecond, fed.longestGapMs, showMs, showGapMs);
    std::fflush(stdout);
    return 0;
}

int runWindow(char* program, const QString& data)
{
    return ScaleWindows::inProgram(program, data, { "--show", instanceId }, measureLog);
}

// The same feed into a bare plain text view holding as many lines, each chunk
// appended as one block of text and the view kept at its end, in this process.
Feed bareText()
{
    const QStringList lines = gameLines();
    QPlainTextEdit view;
    view.setReadOnly(true);
    view.setMaximumBlockCount(lineCount);
    view.resize(825, 560);
    view.show();
    return feed(lines, [&view](const QStringList& chunk) { view.appendPlainText(chunk.join(QLatin1Char('\n'))); });
}

}  // namespace

int main(int argc, char** argv)
{
    QList<double> rate, feedGap, show, showGap, bareRate, bareGap;
    const auto round = [&](int number, const QString& home, const QString& data) {
        const Feed reference = bareText();
        const auto figures = ScaleBench::runIsolated(home, { "--run-window", data });
        if (!figures || figures->size() != 4)
            return false;
        const QList<double>& f = *figures;
        std::printf("round %d: game log fed %.0f lines/s, longest gap %.1f ms; shown again %.0f ms, longest gap %.1f ms; "
                    "bare text view %.0f lines/s, longest gap %.1f ms\n",
                    number, f[0], f[1], f[2], f[3], reference.linesPerSecond, reference.longestGapMs);
        rate << f[0];
        feedGap << f[1];
        show << f[2];
        showGap << f[3];
        bareRate << reference.linesPerSecond;
        bareGap << reference.longestGapMs;
        return true;
    };
    return ScaleWindows::caseMain(argc, argv, runWindow, makeDataFolder, round, [&] {
        using ScaleBench::best;
        using ScaleBench::worst;
        bool met = true;
        met &= benchVerdict(best(feedGap) < 50,
                            "game log, %d lines: longest GUI-thread gap while fed %.1f ms at %.0f lines/s, the bare "
                            "text view's %.1f ms at %.0f lines/s (target under 50 ms)",
                            lineCount, best(feedGap), worst(rate), best(bareGap), worst(bareRate));
        met &= benchVerdict(best(show) < 1000,
                            "game log, %d lines: page selected again to a painted, answering view %.0f ms (target under "
                            "1000 ms)",
                            lineCount, best(show));
        met &= benchVerdict(best(showGap) < 50,
                            "game log, %d lines: longest GUI-thread gap showing the page again %.1f ms (target under 50 ms)",
                            lineCount, best(showGap));
        return met;
    });
}
