// The launcher's real start path over a data folder of 1,000 instances (10
// groups, 100 favourites with tags, 50 covers): the application object, then
// its main window. Each round is a fresh process of this program that prints
// the time from its own start, as the kernel records it, to the window's
// first paint and, after switching to PROFILES at once, to the grid's first
// paint; then the time from setting another colour preset to the next paint.
// One warm-up round, then the best of 5.

#include "BenchVerdict.h"
#include "ProcessClock.h"
#include "ProgramEnvironment.h"

#include "application/Application.h"
#include "game/GameInstanceFactory.h"
#include "instances/InstanceList.h"
#include "appearance/Appearance.h"
#include "appearance/AppearanceStudio.h"
#include "shell/MainWindow.h"
#include "ui/instanceview/InstanceView.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <limits>

namespace {

const int instanceCount = benchSize(1000, 200);
constexpr int groupCount = 10;
const int rounds = benchSize(5, 1);
// The colour preset set after the start (the studio's "Ice Blue" row).
constexpr int otherPreset = 4;

void writeFile(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
}

// Settings that keep the setup wizard away, and the instances.
void makeDataFolder(const QString& data)
{
    writeFile(data + "/quorvale-launcher.cfg",
              "Language=en_US\nIgnoreJavaWizard=true\nUserAskedAboutAutomaticJavaDownload=true\n");
    const QString root = data + "/instances";
    QImage cover(600, 100, QImage::Format_RGB32);
    cover.fill(QColor(40, 60, 120));
    QMap<QString, QStringList> members;
    for (int i = 0; i < instanceCount; ++i) {
        const QString id = QStringLiteral("inst%1").arg(i, 4, 10, QChar('0'));
        const QString folder = root + "/" + id;
        writeFile(folder + "/instance.cfg", QStringLiteral("InstanceType=OneSix\nname=Instance %1\n").arg(i).toUtf8());
        writeFile(folder + "/mmc-pack.json", R"({"components": [], "formatVersion": 1})");
        if (i % 10 == 0)
            writeFile(folder + "/.quorvale/features.json",
                      QStringLiteral(R"({"favorite": true, "tags": "tag%1 survival"})").arg(i).toUtf8());
        if (i % 20 == 0) {
            QDir().mkpath(folder + "/.quorvale");
            cover.save(folder + "/.quorvale/cover.png");
        }
        members[QStringLiteral("Group %1").arg(i % groupCount)].append(id);
    }
    QJsonObject groups;
    for (auto it = members.cbegin(); it != members.cend(); ++it)
        groups.insert(it.key(), QJsonObject{ { "hidden", false }, { "instances", QJsonArray::fromStringList(*it) } });
    writeFile(root + "/instgroups.json", QJsonDocument(QJsonObject{ { "formatVersion", "1" }, { "groups", groups } }).toJson());
}

// Follows the paints of one start: the window's first, the grid's first
// after PROFILES, and the first after the preset change.
class PaintProbe : public QObject {
public:
    explicit PaintProbe(MainWindow* window) : m_window(window) {}

    double windowMs = -1, gridMs = -1, gridStepMs = -1, themeMs = -1;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto* widget = static_cast<QWidget*>(watched);
        if (widget->window() != m_window)
            return false;
        const double now = msSinceProcessStart();
        if (m_stage == Stage::Window) {
            windowMs = now;
            m_stage = Stage::Grid;
            QTimer::singleShot(0, this, [this] {
                m_switchedAt = msSinceProcessStart();
                for (QToolButton* button : m_window->findChildren<QToolButton*>(QStringLiteral("quorvaleRailButton")))
                    if (button->text() == QLatin1String("PROFILES"))
                        button->click();
            });
        } else if (m_stage == Stage::Grid && widget == m_window->instanceView()->viewport()) {
            gridMs = now;
            gridStepMs = now - m_switchedAt;
            m_stage = Stage::Theme;
            QTimer::singleShot(0, this, [this] {
                QJsonObject theme;
                {
                    Quorvale::Appearance::AppearanceStudio chooser({});
                    chooser.findChild<QComboBox*>(QStringLiteral("preset"))->setCurrentIndex(otherPreset);
                    theme = chooser.working();
                }
                m_themeAt = msSinceProcessStart();
                Quorvale::Appearance::setTheme(theme);
            });
        } else if (m_stage == Stage::Theme && m_themeAt >= 0) {
            themeMs = now - m_themeAt;
            m_stage = Stage::Done;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    enum class Stage { Window, Grid, Theme, Done };
    MainWindow* m_window;
    Stage m_stage = Stage::Window;
    double m_switchedAt = -1;
    double m_themeAt = -1;
};

// One round: the real program start in this process.
int runRound(const char* program, const QString& data)
{
    QByteArray name(program);
    QByteArray dirOption("--dir");
    QByteArray dirValue = data.toLocal8Bit();
    char* argv[] = { name.data(), dirOption.data(), dirValue.data(), nullptr };
    int argc = 3;
    Application app(argc, argv);
    if (app.status() != Application::Initialized)
        return 1;
    MainWindow* window = app.showMainWindow();
    if (!window)
        return 1;
    PaintProbe probe(window);
    app.installEventFilter(&probe);
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    app.exec();
    app.removeEventFilter(&probe);
    if (probe.themeMs < 0)
        return 1;
    // The start reads every instance's "instance.cfg" on the GUI thread, in
    // loadList: the same load again over the same folder, files as warm as
    // at the start.
    InstanceList fresh(app.settings(), app.instances()->instanceRoots());
    fresh.setInstanceFactory(gameInstanceFactory());
    QElapsedTimer load;
    load.start();
    fresh.loadList();
    const double loadMs = load.nsecsElapsed() / 1e6;
    if (fresh.count() != instanceCount)
        return 1;
    std::printf("figures %.2f %.2f %.2f %.2f %.2f\n", probe.windowMs, probe.gridMs, probe.gridStepMs, probe.themeMs, loadMs);
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--round") == 0)
        return runRound(argv[0], QString::fromLocal8Bit(argv[2]));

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

    double best[5];
    std::fill(std::begin(best), std::end(best), std::numeric_limits<double>::max());
    for (int round = 0; round <= rounds; ++round) {
        // Every round starts from the stored default colours.
        QDir(dir.filePath("config")).removeRecursively();
        QProcess process;
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), { "--round", data });
        if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            process.kill();
            std::fprintf(stderr, "round %d failed\n", round);
            return 1;
        }
        QList<QByteArray> fields;
        for (const QByteArray& line : process.readAllStandardOutput().split('\n'))
            if (line.startsWith("figures "))
                fields = line.trimmed().split(' ');
        if (fields.size() != 6) {
            std::fprintf(stderr, "round %d printed no figures\n", round);
            return 1;
        }
        // The first round warms the disk cache and the font cache.
        if (round == 0)
            continue;
        for (int i = 0; i < 5; ++i)
            best[i] = std::min(best[i], fields.at(i + 1).toDouble());
    }
    std::printf("start to window paint %.0f ms, to grid paint on PROFILES %.0f ms (grid step %.1f ms, %.1f us/instance), "
                "colour preset to next paint %.1f ms, instance list load (every instance.cfg, GUI thread) %.1f ms; "
                "best of %d warm runs over %d instances\n",
                best[0], best[1], best[2], best[2] * 1000 / instanceCount, best[3], best[4], rounds, instanceCount);
    bool met = true;
    met &= benchVerdict(best[1] < 500, "grid painted %.0f ms after process start (target under 500 ms)", best[1]);
    met &= benchVerdict(best[3] < 250, "colour preset to next paint %.1f ms (target under 250 ms)", best[3]);
    // Part of the grid figure above; its own goal is that of bench/instances.
    met &= benchVerdict(best[4] < 100, "instance list load %.1f ms of the start (target under 100 ms)", best[4]);
    return met ? 0 : 2;
}
