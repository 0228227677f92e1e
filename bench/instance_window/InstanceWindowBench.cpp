// The instance window's pages under load, offscreen:
// - the game log page fed 100,000 lines of game output through a launch
//   task's log, in chunks of 500 with the event loop turned between them, beside
//   the same feed into a bare list view in the same run, and the longest gap
//   between 10 ms GUI-thread ticks meanwhile;
// - the other logs page reading a 12 MiB log (line limit 100,000), plain and
//   gzip;
// - a mods page over 1,000 scanned mods: a filter keystroke, and select all
//   with the action states and the header suffix.
// Best (or median) of ROUNDS; prints each figure with its target.
#include "BenchVerdict.h"
#include "TickGapProbe.h"
#include "launch/GameOutputLines.h"

#include "content/ModFolderModel.h"
#include "core/GZip.h"
#include "core/archives/ArchiveWriter.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "instances/InstanceServices.h"
#include "instances/ListedInstance.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/instance/LogPage.h"
#include "ui/pages/instance/ModFolderPage.h"
#include "ui/pages/instance/OtherLogsPage.h"
#include "ui/themes/ThemeServices.h"
#include "ui/widgets/LogView.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Times three pages of the instance window in one process and checks each figure against a target.
// The log page and a bare list view are fed through the same feed function, so their speeds can be
// set against each other; the other logs page is timed by showLog, and the mods page by key
// presses and selections sent to its widgets. One BenchServices object supplies the settings for
// all of them and has to outlive them. A missed target does not stop the run: it ends with code 2
// after every figure is printed, while test data that cannot be written ends it at once with code
// 1.
const int totalLines = benchSize(100000, 10000);
constexpr int chunkSize = 500;
constexpr qint64 logFileBytes = 12LL * 1024 * 1024;
constexpr int modCount = 1000;

// Launcher settings the pages read, and the folder the launcher keeps its data in.
class BenchServices : public InstanceWindowServices {
public:
    explicit BenchServices(const QString& folder) : m_global(folder + "/global.cfg"), m_folder(folder)
    {
        m_global.registerSetting("ConsoleFont", QStringLiteral("DejaVu Sans Mono"));
        m_global.registerSetting("ConsoleFontSize", 10);
        // As large as the feed, so that the log can hold every line and feed finds the row count
        // it expects.
        m_global.registerSetting("ConsoleMaxLines", totalLines);
        m_global.registerSetting("ConsoleOverflowStop", true);
        m_global.registerSetting("ModMetadataDisabled", false);
        m_global.registerSetting("JavaArchitecture", "64");
        m_global.registerSetting("JavaRealArchitecture", "amd64");
    }
    SettingsObject* globalSettings() override { return &m_global; }
    QString dataFolder() override { return m_folder; }
    SettingsObject* global() { return &m_global; }

private:
    INISettingsObject m_global;
    QString m_folder;
};

// An instance whose logs are in its "logs" folder.
class LogsInstance : public ListedInstance {
public:
    LogsInstance(SettingsObject* global, const QString& root)
        : ListedInstance(global, std::make_shared<INISettingsObject>(root + "/instance.cfg"), root)
    {}
    QStringList logSearchPaths() override { return { QStringLiteral("logs") }; }
};

// Gives the task the secrets that the sample output refers to, with their replacements. Both feeds
// use such a task, so the cost of censoring falls on both sides of the comparison.
std::unique_ptr<LaunchTask> censoringTask(BaseInstance* instance)
{
    auto task = LaunchTask::create(instance);
    task->setCensorFilter({ { GameOutput::accessToken, "<ACCESS TOKEN>" },
                            { GameOutput::clientToken, "<SESSION ID>" },
                            { GameOutput::profileId, "<PROFILE ID>" } });
    return task;
}

// Lines per second of the feed, and the longest tick gap while it ran.
struct FeedResult {
    double linesPerSecond = 0;
    double longestGapMs = 0;
};

FeedResult feed(LaunchTask* task, const QStringList& lines)
{
    // Work left over from creating and showing the view is done before the clock starts.
    QCoreApplication::processEvents();
    TickGapProbe ticks;
    ticks.start();
    QElapsedTimer timer;
    timer.start();
    // 100,000 lines make 200 chunks. The event loop turns once after each, which lets the view
    // update and the probe tick; without that the whole feed would be one long gap.
    for (int start = 0; start < lines.size(); start += chunkSize) {
        task->onLogLines(lines.mid(start, chunkSize), MessageLevel::StandardOutput);
        QCoreApplication::processEvents();
    }
    FeedResult result;
    // The clock is read before the probe is stopped, so stopping it costs the speed nothing.
    // 100,000 lines in 2 s are 50,000 per second.
    result.linesPerSecond = lines.size() / (timer.nsecsElapsed() / 1e9);
    result.longestGapMs = ticks.stop();
    // A wrong count is only reported: it means the speed was measured over a log that lost or
    // gained lines, but the run goes on.
    if (task->getLogModel()->rowCount() != totalLines)
        std::fprintf(stderr, "unexpected row count %d\n", task->getLogModel()->rowCount());
    return result;
}

// The order of the locals matters: they are destroyed in reverse, so the view goes before the task
// whose model it shows, and the task before its instance.
FeedResult feedListView(BenchServices& services, const QStringList& lines)
{
    QTemporaryDir dir;
    LogsInstance instance(services.global(), dir.path());
    auto task = censoringTask(&instance);
    QListView view;
    // Spares the view from measuring each row, so the baseline is a list view at its quickest.
    view.setUniformItemSizes(true);
    view.setModel(task->getLogModel().get());
    view.resize(825, 560);
    view.show();
    return feed(task.get(), lines);
}

FeedResult feedLogPage(BenchServices& services, const QStringList& lines)
{
    QTemporaryDir dir;
    LogsInstance instance(services.global(), dir.path());
    auto task = censoringTask(&instance);
    LogPage page(&instance, { .instanceWindow = &services, .themes = ThemeServices::get() });
    page.attachLaunchTask(task.get(), true);
    // The same size as the bare list view, so both have the same area to paint.
    page.resize(825, 560);
    page.show();
    page.opened();
    return feed(task.get(), lines);
}

// A log of game lines of exactly `bytes` bytes; its line count in `lineCount`.
QByteArray makeLog(qint64 bytes, int* lineCount)
{
    const QStringList sample = GameOutput::lines(5000);
    QByteArray log;
    log.reserve(bytes);
    int count = 0;
    // Whole lines are added until the size is reached or passed, then the excess is cut and the
    // last byte made a line end. With lines of 5 bytes and a size of 12, three lines make 15
    // bytes, 11 are kept and the line end makes 12. The count stays 3, as the shortened line is
    // still a line.
    for (int i = 0; log.size() < bytes; ++i, ++count)
        log += sample.at(i % sample.size()).toUtf8() + '\n';
    log.truncate(bytes - 1);
    log += '\n';
    *lineCount = count;
    return log;
}

bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // A short write counts as a failure, so no page is timed on part of a log.
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The time to select the entry of the combo box until the page has read and
// shown it, and the longest the window's thread was held meanwhile (the
// selection itself, or one turn of its event loop).
double showLog(OtherLogsPage& page, QComboBox* box, const QString& entry, int* rows, double* longestHoldMs)
{
    // Clears the selection first, so that choosing the entry is a change even if it was already
    // the current one.
    box->setCurrentIndex(-1);
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    box->setCurrentIndex(box->findText(entry));
    // The selection runs on the window's thread, so its time is the first hold to beat.
    double longest = timer.nsecsElapsed() / 1e6;
    while (page.isReadingForTests()) {
        QElapsedTimer turn;
        turn.start();
        // The 5 ms limit keeps a turn from running on through many small events. A single event
        // that takes longer is not cut short and shows in full.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        longest = std::max(longest, turn.nsecsElapsed() / 1e6);
    }
    // The view takes the lines in a slice per turn: until it holds every one.
    auto* view = qobject_cast<LogView*>(page.findChild<QPlainTextEdit*>(QStringLiteral("text")));
    // A text document has one block even when empty, so it holds every line once it has more
    // blocks than the model has rows: 4 blocks for 3 rows. A missing view or model counts as
    // filled, or the loop below would never end.
    const auto filled = [view] {
        return !view || !view->model() || view->document()->blockCount() > view->model()->rowCount();
    };
    // Turns the loop at least once after the reading has ended, even if the view is already full.
    do {
        QElapsedTimer paint;
        paint.start();
        QCoreApplication::processEvents();
        longest = std::max(longest, paint.nsecsElapsed() / 1e6);
    } while (!filled());
    // Covers both the reading and the filling. The hold is handled differently below: it only ever
    // raises the caller's value, so that ends up as the worst of all calls.
    const double ms = timer.nsecsElapsed() / 1e6;
    *rows = view ? view->document()->blockCount() : 0;
    *longestHoldMs = std::max(*longestHoldMs, longest);
    return ms;
}

// Runs the event loop until the model's scan and every parse it started have ended.
void settle(ModFolderModel& model)
{
    // The scan's end and the last parse's end can come in either order, so both signals run the
    // same check and the later one ends the loop. The flag is needed because a model that has not
    // finished scanning may have no parse outstanding yet. Both connections are made before
    // update() starts the work, so no signal is missed.
    QEventLoop loop;
    bool scanned = false;
    auto check = [&] {
        if (scanned && !model.hasOutstandingParseTasks())
            loop.quit();
    };
    QObject::connect(&model, &ResourceFolderModel::updateFinished, &loop, [&] {
        scanned = true;
        check();
    });
    QObject::connect(&model, &ResourceFolderModel::parseFinished, &loop, check);
    model.update();
    loop.exec();
}

bool writeMods(const QString& folder)
{
    QDir().mkpath(folder);
    for (int n = 0; n < modCount; ++n) {
        // The number makes each id, and so each jar name, unique, while version, description and
        // author repeat. Mod 40 gets version 1.6.0 and feature 6, from 40 % 17, and Author 9, from
        // 40 % 31.
        const QString id = QStringLiteral("mod%1").arg(n);
        VRKZip::ArchiveWriter jar(QStringLiteral("%1/%2.jar").arg(folder, id));
        const QByteArray metadata = QStringLiteral(R"({"schemaVersion": 1, "id": "%1", "version": "1.%2.0", "name": "Mod %3",)"
                                                   R"( "description": "Adds feature %2", "authors": ["Author %4"]})")
                                        .arg(id)
                                        .arg(n % 17)
                                        .arg(n)
                                        .arg(n % 31)
                                        .toUtf8();
        if (!jar.open() || !jar.addFile(QStringLiteral("fabric.mod.json"), metadata) ||
            !jar.addFile(QStringLiteral("com/example/%1/Main.class").arg(id), QByteArray(64, 'c')) || !jar.close())
            return false;
    }
    return true;
}

// Takes a copy, so sorting leaves the caller's order alone. With an even count it returns the
// upper of the two middle values: 3 for 1, 2, 3, 4. No values give 0.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before the QApplication is made, which picks its platform then.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    // Unset, zero or not a number means 3 rounds; a negative number is raised to 1.
    const int rounds = std::max(1, qEnvironmentVariableIntValue("ROUNDS") ? qEnvironmentVariableIntValue("ROUNDS") : 3);
    QTemporaryDir dir;
    BenchServices services(dir.path());
    // Declared after the services it points to, so it is destroyed before them.
    InstanceWindowServices::Scoped installed(&services);
    bool met = true;

    // The game log page beside a bare list view, alternating.
    const QStringList lines = GameOutput::lines(totalLines);
    FeedResult list;
    FeedResult page;
    // Starts far above any real gap because the smallest is kept, while the speeds start at 0
    // because the largest is kept.
    page.longestGapMs = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const FeedResult bare = feedListView(services, lines);
        const FeedResult shown = feedLogPage(services, lines);
        list.linesPerSecond = std::max(list.linesPerSecond, bare.linesPerSecond);
        if (shown.linesPerSecond > page.linesPerSecond)
            page.linesPerSecond = shown.linesPerSecond;
        // The best speed and the best gap are kept separately and may come from different rounds.
        page.longestGapMs = std::min(page.longestGapMs, shown.longestGapMs);
    }
    std::printf("game log: page %.0f lines/s, bare list view %.0f lines/s\n", page.linesPerSecond, list.linesPerSecond);
    // Measured against the list view of this same run, so the target moves with the machine:
    // 60,000 lines/s beside 100,000 is 0.60 and passes.
    met &= benchVerdict(page.linesPerSecond >= list.linesPerSecond / 2,
                        "game log page: %.0f lines/s, %.2f of the bare list view (target at least 0.50)", page.linesPerSecond,
                        page.linesPerSecond / list.linesPerSecond);
    met &= benchVerdict(page.longestGapMs < 50, "game log page: longest gap between 10 ms ticks %.1f ms (target under 50 ms)",
                        page.longestGapMs);

    // The other logs page on a 12 MiB log, plain and gzip.
    {
        LogsInstance instance(services.global(), dir.filePath("logs-instance"));
        QDir().mkpath(instance.gameRoot() + "/logs");
        int lineCount = 0;
        const QByteArray log = makeLog(logFileBytes, &lineCount);
        QByteArray compressed;
        // The order counts: the log is compressed before the second file is written from the
        // result, and the first failure skips the rest.
        if (!writeFile(instance.gameRoot() + "/logs/big.log", log) || !gzipDeflate(log, compressed) ||
            !writeFile(instance.gameRoot() + "/logs/big.log.gz", compressed)) {
            std::fprintf(stderr, "cannot write the logs\n");
            return 1;
        }
        OtherLogsPage logsPage(QStringLiteral("logs"), QStringLiteral("Other Logs"), QStringLiteral("Other-Logs"),
                               { .instances = InstanceServices::get(),
                                 .instanceWindow = &services,
                                 .themes = ThemeServices::get() },
                               &instance);
        logsPage.resize(825, 560);
        logsPage.show();
        logsPage.opened();
        auto* box = logsPage.findChild<QComboBox*>(QStringLiteral("selectLogBox"));
        double plainMs = 1e9;
        double gzipMs = 1e9;
        int plainRows = 0;
        int gzipRows = 0;
        // Shared by both logs and never reset, so the verdict is on the worst hold of all rounds,
        // unlike the times, where the best is kept.
        double holdMs = 0;
        for (int round = 0; round < rounds; ++round) {
            plainMs = std::min(plainMs, showLog(logsPage, box, QStringLiteral("logs/big.log"), &plainRows, &holdMs));
            gzipMs = std::min(gzipMs, showLog(logsPage, box, QStringLiteral("logs/big.log.gz"), &gzipRows, &holdMs));
        }
        const double mib = logFileBytes / (1024.0 * 1024.0);
        std::printf("other logs: %d lines in %.0f MiB (%.1f MiB gzip); shown %d and %d lines\n", lineCount, mib,
                    compressed.size() / (1024.0 * 1024.0), plainRows, gzipRows);
        met &= benchVerdict(plainMs < 1500, "other logs page, plain: %.0f ms, %.1f ms per MiB (target under 1500 ms)", plainMs,
                            plainMs / mib);
        // Relative to the plain log: if that takes 1000 ms, the compressed one may take 1300 ms.
        met &= benchVerdict(gzipMs <= 1.3 * plainMs, "other logs page, gzip: %.0f ms, %.1f ms per MiB, %.2f of plain (target at most 1.30)",
                            gzipMs, gzipMs / mib, gzipMs / plainMs);
        met &= benchVerdict(holdMs < 50, "other logs page: window thread held at most %.1f ms while reading (target under 50 ms)",
                            holdMs);
    }

    // A mods page over 1,000 scanned mods.
    {
        const QString root = dir.filePath("mods-instance");
        QDir().mkpath(root);
        MinecraftInstance instance(services.global(), std::make_shared<INISettingsObject>(root + "/instance.cfg"), root);
        instance.registerInstanceSettings();
        const QString mods = root + "/minecraft/mods";
        if (!writeMods(mods)) {
            std::fprintf(stderr, "cannot write the mods\n");
            return 1;
        }
        ModFolderModel model(QDir(mods), &instance, false, true);
        // The scan and all parsing end before the page is built, so none of that work falls into
        // the timings below.
        settle(model);
        ModFolderPage modsPage(&instance, &model,
                               { .instances = InstanceServices::get(), .instanceWindow = &services });
        QString suffix;
        // Set before the page is opened, so that the texts it sends from then on are caught. The
        // last one is printed with the results.
        modsPage.headerInfoHandler = [&suffix](const QString&, const QString& text) { suffix = text; };
        modsPage.resize(1040, 640);
        modsPage.show();
        modsPage.opened();
        QCoreApplication::processEvents();
        auto* filter = modsPage.findChild<QLineEdit*>(QStringLiteral("filterEdit"));
        auto* view = modsPage.findChild<QTreeView*>(QStringLiteral("treeView"));

        std::vector<double> keystrokes;
        const QString typed = QStringLiteral("mod1");
        for (int round = 0; round < 5 * rounds; ++round) {
            // The first four steps type "mod1" and the next four delete it again, so the filter is
            // empty at the start of each round. With 3 rounds this gives 15 passes of 8 keys, 120
            // samples.
            for (int step = 0; step < 2 * typed.size(); ++step) {
                QElapsedTimer timer;
                timer.start();
                if (step < typed.size())
                    QTest::keyClick(filter, typed.at(step).toLatin1());
                else
                    QTest::keyClick(filter, Qt::Key_Backspace);
                // Inside the timed part, so that updates and painting queued by the key press are
                // counted too.
                QCoreApplication::processEvents();
                keystrokes.push_back(timer.nsecsElapsed() / 1e6);
            }
        }
        std::vector<double> selections;
        for (int round = 0; round < 5 * rounds; ++round) {
            // Cleared and settled before the clock starts, so each pass times a selection that
            // goes from no rows to all of them.
            view->clearSelection();
            QCoreApplication::processEvents();
            QElapsedTimer timer;
            timer.start();
            view->selectAll();
            QCoreApplication::processEvents();
            selections.push_back(timer.nsecsElapsed() / 1e6);
        }
        const double keystroke = median(keystrokes);
        const double selectAll = median(selections);
        std::printf("content page: %d rows, header suffix \"%s\"\n", model.rowCount(), qPrintable(suffix));
        // The time per row divides by all 1,000 mods, not by the rows left after filtering: 8 ms
        // is 0.0080 ms per row.
        met &= benchVerdict(keystroke < 16, "content page filter keystroke: median %.2f ms, %.4f ms per row (target under 16 ms)",
                            keystroke, keystroke / modCount);
        met &= benchVerdict(selectAll < 20, "content page select all: median %.2f ms, %.4f ms per row (target under 20 ms)",
                            selectAll, selectAll / modCount);
    }
    return met ? 0 : 2;
}
