// What the launcher costs while the user does nothing: the real program start
// in a fresh process of this program per scenario, a few seconds to settle,
// then the CPU time of the whole process over 10 s, its voluntary context
// switches (wake-ups) and the steps of the star layers' timers.
//
// Scenarios: the main window; an instance window alone; both; both minimised;
// the main window while a game of this program runs. Open windows are held
// to under 1% of one core; minimised windows and a running game to no star
// step at all (and the same 1%).

#include "BenchVerdict.h"
#include "ProgramEnvironment.h"

#include "application/Application.h"
#include "application/LaunchRegistry.h"
#include "instances/InstanceList.h"
#include "appearance/StarLayer.h"
#include "shell/MainWindow.h"
#include "ui/instance/InstanceWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <cstdio>
#include <cstring>

namespace {

const int settleMs = benchSize(4000, 500);
const int measureMs = benchSize(10000, 1000);
constexpr double coreTarget = 0.01;
const char* const instanceId = "idle";

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

void makeDataFolder(const QString& data)
{
    writeFile(data + "/quorvale-launcher.cfg",
              "Language=en_US\nIgnoreJavaWizard=true\nUserAskedAboutAutomaticJavaDownload=true\n"
              // Keeps the warning about a noexec /tmp, which some machines have, from opening a box.
              "JvmArgs=-Djava.io.tmpdir=/var/tmp\n");
    const QString folder = data + "/instances/" + instanceId;
    writeFile(folder + "/instance.cfg", "InstanceType=OneSix\nname=Idle\n");
    writeFile(folder + "/vrk-pack.json", R"({"components": [], "formatVersion": 1})");
}

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

long voluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

// Counts the steps of every star layer's timer.
class StepCounter : public QObject {
public:
    long steps = 0;
    QMap<QString, long> timers;

    // With IDLE_BENCH_DEBUG set: every timer event of the run, by receiver.
    void report() const
    {
        for (auto it = timers.cbegin(); it != timers.cend(); ++it)
            std::fprintf(stderr, "%6ld %s\n", it.value(), qPrintable(it.key()));
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* layer : top->findChildren<Quorvale::StarLayer*>())
                if (layer->isAnimatingForTests())
                    std::fprintf(stderr, "animating: %s %s %s\n", layer->window()->metaObject()->className(),
                                 qPrintable(layer->window()->objectName()), qPrintable(layer->window()->windowTitle()));
    }

    void watchAll()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            for (auto* layer : top->findChildren<Quorvale::StarLayer*>())
                for (QTimer* timer : layer->findChildren<QTimer*>(Qt::FindDirectChildrenOnly))
                    timer->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Timer)
            return false;
        if (watched->parent() && qobject_cast<Quorvale::StarLayer*>(watched->parent()))
            ++steps;
        if (qEnvironmentVariableIsSet("IDLE_BENCH_DEBUG")) {
            QString name = QString::fromLatin1(watched->metaObject()->className()) + " " + watched->objectName();
            for (QObject* up = watched->parent(); up; up = up->parent())
                name += QStringLiteral(" < ") + up->metaObject()->className() + " " + up->objectName();
            timers[name] += 1;
        }
        return false;
    }
};

int runScenario(const char* program, const QString& data, const QString& scenario)
{
    QByteArray name(program);
    QByteArray dirOption("--dir");
    QByteArray dirValue = data.toLocal8Bit();
    char* argv[] = { name.data(), dirOption.data(), dirValue.data(), nullptr };
    int argc = 3;
    Application app(argc, argv);
    if (app.status() != Application::Initialized)
        return 1;
    QList<QWidget*> windows;
    if (scenario != "instance") {
        MainWindow* main = app.showMainWindow();
        if (!main)
            return 1;
        windows << main;
    }
    if (scenario == "instance" || scenario == "both" || scenario == "minimised") {
        BaseInstance* instance = app.instances()->getInstanceById(instanceId);
        if (!instance)
            return 1;
        windows << app.showInstanceWindow(instance);
    }
    // The last window shown is the active one, as after a click on it.
    windows.constLast()->activateWindow();
    if (scenario == "minimised")
        for (QWidget* window : windows)
            window->showMinimized();
    if (scenario == "game")
        app.launches()->countLaunchStarted();

    StepCounter counter;
    double cpuStart = 0;
    long switchesStart = 0;
    QTimer::singleShot(settleMs, &app, [&] {
        // Offline, the instance's component update ends in an error box; the
        // user closes it. A start that shows the main window anyway has it
        // closed when only the instance window is wanted.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (qobject_cast<QMessageBox*>(top) && top->isVisible())
                top->close();
            if (scenario == "instance" && qobject_cast<MainWindow*>(top))
                top->hide();
        }
        if (qEnvironmentVariableIsSet("IDLE_BENCH_DEBUG"))
            qApp->installEventFilter(&counter);
        else
            counter.watchAll();
        cpuStart = processCpuSeconds();
        switchesStart = voluntarySwitches();
    });
    double cpu = 0;
    long switches = 0;
    long steps = 0;
    bool active = false;
    QTimer::singleShot(settleMs + measureMs, &app, [&] {
        // Taken before quitting: quitting closes the windows, which save
        // their state, and that is no idle work.
        cpu = processCpuSeconds() - cpuStart;
        switches = voluntarySwitches() - switchesStart;
        steps = counter.steps;
        active = QGuiApplication::applicationState() == Qt::ApplicationActive;
        // A quit waits for running games: the counted one ends first.
        if (scenario == "game")
            app.launches()->countLaunchEnded();
        QCoreApplication::quit();
    });
    app.exec();
    if (qEnvironmentVariableIsSet("IDLE_BENCH_DEBUG"))
        counter.report();
    std::printf("figures %.4f %ld %ld %d\n", cpu, switches, steps, active ? 1 : 0);
    std::fflush(stdout);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], "--scenario") == 0)
        return runScenario(argv[0], QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    const QDir dir(home.path());
    const QString data = dir.filePath("data");
    makeDataFolder(data);
    if (!ProgramEnvironment::prepare(home.path()))
        qFatal("cannot make the runtime folder");
    // The tests' isolated program environment, on the platform this run was
    // started with.
    QProcessEnvironment env = ProgramEnvironment::make(home.path());
    if (qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        env.insert("QT_QPA_PLATFORM", qEnvironmentVariable("QT_QPA_PLATFORM"));
    else
        env.remove("QT_QPA_PLATFORM");
    // A data folder inside the temporary folder would make start-up warn about it.
    const QString temp = dir.filePath("tmp");
    QDir().mkpath(temp);
    env.insert("TMPDIR", temp);

    const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM", "offscreen");
    struct Scenario {
        const char* name;
        const char* words;
        bool stillStars;
    };
    const Scenario scenarios[] = {
        { "main", "main window", false },
        { "instance", "instance window", false },
        { "both", "main and instance window", false },
        { "minimised", "both minimised", true },
        { "game", "main window, game running", true },
    };
    bool met = true;
    for (const Scenario& scenario : scenarios) {
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), { "--scenario", data, scenario.name });
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            process.kill();
            std::fprintf(stderr, "scenario %s failed\n", scenario.name);
            return 1;
        }
        QList<QByteArray> fields;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("figures "))
                fields = line.trimmed().split(' ');
        if (fields.size() != 5) {
            std::fprintf(stderr, "scenario %s printed no figures\n", scenario.name);
            return 1;
        }
        const double core = fields.at(1).toDouble() / (measureMs / 1000.0);
        const long switches = fields.at(2).toLong();
        const long steps = fields.at(3).toLong();
        const bool active = fields.at(4) == "1";
        met &= benchVerdict(core < coreTarget, "%s %s: %.2f%% of one core over %d s, %ld wake-ups, %ld star steps%s (target under %.0f%%)",
                            qPrintable(platform), scenario.words, core * 100, measureMs / 1000, switches, steps,
                            active ? "" : ", application not active", coreTarget * 100);
        if (scenario.stillStars)
            met &= benchVerdict(steps == 0, "%s %s: %ld star steps (target 0)", qPrintable(platform), scenario.words, steps);
    }
    return met ? 0 : 2;
}
