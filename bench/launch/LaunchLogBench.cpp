// Feeds 100,000 lines of game output through a launch task's log routing, in
// chunks of 500 with the event loop turned between them, while an offscreen
// list view shows the log; prints lines per second beside the bare rate of
// LogModel::append into a model with the same view.
#include "core/settings/INISettingsObject.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "instances/ListedInstance.h"

#include "BenchVerdict.h"
#include "launch/GameOutputLines.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const int totalLines = benchSize(100000, 10000);
constexpr int chunkSize = 500;

// The settings, instance and folder behind one launch task. Members are destroyed in reverse
// order: the instance first, then the global settings it was given by raw pointer, and last the
// folder holding their files.
struct World {
    QTemporaryDir dir;
    std::unique_ptr<INISettingsObject> global;
    std::unique_ptr<ListedInstance> instance;

    explicit World(int capacity)
    {
        global = std::make_unique<INISettingsObject>(dir.path() + "/global.cfg");
        // The capacity travels through this setting rather than a direct call; the row count check
        // in routedRate shows whether it reached the log model.
        global->registerSetting("ConsoleMaxLines", capacity);
        global->registerSetting("ConsoleOverflowStop", false);
        instance = std::make_unique<ListedInstance>(global.get(), std::make_shared<INISettingsObject>(dir.path() + "/i.cfg"),
                                                   dir.path() + "/inst");
    }
};

// Measures the full path through the launch task, censoring included. A new world and task per
// call mean that each round starts with an empty log.
double routedRate(const QStringList& lines, int capacity)
{
    World world(capacity);
    auto task = LaunchTask::create(world.instance.get());
    task->setCensorFilter({ { GameOutput::accessToken, "<ACCESS TOKEN>" },
                          { GameOutput::clientToken, "<SESSION ID>" },
                          { GameOutput::profileId, "<PROFILE ID>" } });
    QListView view;
    // Lets the view take one row's size for all rows instead of measuring each. bareRate sets the
    // same, so the view costs alike on both sides.
    view.setUniformItemSizes(true);
    view.setModel(task->getLogModel().get());
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    for (int start = 0; start < lines.size(); start += chunkSize) {
        task->onLogLines(lines.mid(start, chunkSize), MessageLevel::StandardOutput);
        // Gives the view its turn after each chunk, within the timing. 100,000 lines make 200 such
        // turns.
        QCoreApplication::processEvents();
    }
    const double seconds = timer.nsecsElapsed() / 1e9;
    // A full log keeps only its capacity: 100,000 lines at capacity 10,000 must leave 10,000 rows.
    // A mismatch is reported on stderr, but the rate is still returned.
    if (task->getLogModel()->rowCount() != qMin(capacity, totalLines))
        std::fprintf(stderr, "unexpected row count %d\n", task->getLogModel()->rowCount());
    return lines.size() / seconds;
}

// The lower layer alone: the same lines, chunks and view, but appended one by one with a fixed
// level and no censor filter. The gap to routedRate is the cost of the routing.
double bareRate(const QStringList& lines, int capacity)
{
    LogModel model;
    model.setMaxLines(capacity);
    QListView view;
    view.setUniformItemSizes(true);
    view.setModel(&model);
    view.resize(900, 600);
    view.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    for (int start = 0; start < lines.size(); start += chunkSize) {
        const int end = qMin<int>(lines.size(), start + chunkSize);
        for (int i = start; i < end; ++i)
            model.append(MessageLevel::Info, lines.at(i));
        QCoreApplication::processEvents();
    }
    return lines.size() / (timer.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    // ROUNDS unset, zero or not a number gives 3; a negative value is raised to 1, so at least one
    // round runs.
    const int rounds = qMax(1, qEnvironmentVariableIntValue("ROUNDS") ? qEnvironmentVariableIntValue("ROUNDS") : 3);
    const QStringList lines = GameOutput::lines(totalLines);

    int status = 0;
    std::printf("%-9s %14s %14s %7s\n", "capacity", "routed lines/s", "append lines/s", "ratio");
    // With 100,000 lines, the first capacity holds everything, while the second overflows and
    // makes the model drop 90,000 lines along the way.
    for (const int capacity : { 100000, 10000 }) {
        double routed = 0;
        double bare = 0;
        for (int round = 0; round < rounds; ++round) {
            // These are rates, not times, so the best round is the largest value.
            routed = qMax(routed, routedRate(lines, capacity));
            bare = qMax(bare, bareRate(lines, capacity));
        }
        std::printf("%-9d %14.0f %14.0f %7.2f\n", capacity, routed, bare, routed / bare);
        // Only the routed rate is judged; the ratio is for information. A miss is remembered in
        // status and the loop goes on, so both capacities are reported.
        if (!benchVerdict(routed >= 100000, "launch log at capacity %d: %.0f lines/s (target at least 100000)", capacity, routed))
            status = 2;
    }
    return status;
}
