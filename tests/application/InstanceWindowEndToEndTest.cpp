#include "support/TestProcessGuard.h"
#include "game/FabricCreation.h"
#include "game/GameFixtures.h"
#include "game/LaunchMirror.h"
#include "support/DialogAnswers.h"
#include "support/DriverProgram.h"
#include "support/ProgramLaunchData.h"

#include "application/Application.h"
#include "buildconfig/BuildConfig.h"
#include "game/GameInstanceFactory.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"
#include "instances/InstanceList.h"
#include "ui/WindowOpeners.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/instance/ViewLogWindow.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/PageContainer.h"
#include "ui/widgets/LogView.h"

#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QInputDialog>
#include <QJsonObject>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QUuid>

#include <cstdio>

using namespace game_fixtures;
using namespace launch_mirror;

namespace {

// Set in the copy of this program that runs the launcher's start-up; its
// value is the instance id.
constexpr auto kDriverEnv = "QUORVALE_TEST_WINDOW_DRIVER";
// A launch downloads from the mirror and starts Java with sanitizers on.
constexpr int launchTimeout = 120000;

QString viewText(QWidget* page)
{
    auto* view = page ? page->findChild<LogView*>(QStringLiteral("text")) : nullptr;
    return view ? view->toPlainText() : QString();
}

}  // namespace

// Runs inside the program started with "--dir D --show <id>" after the
// launcher's own start-up opened the instance window, and drives it like a
// user. Plain checks rather than a test run, so the program's own message
// handler keeps receiving the log. Returns the exit code: 0 when all held.
class InstanceWindowDriver {
public:
    explicit InstanceWindowDriver(Application* app) : m_app(app) {}

    int run();

private:
    Application* m_app;

    static int failure(const char* check, int line)
    {
        std::fprintf(stderr, "Driver check failed (line %d): %s\n", line, check);
        return 1;
    }

    static InstanceWindow* findWindow()
    {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* window = qobject_cast<InstanceWindow*>(widget); window && window->isVisible())
                return window;
        return nullptr;
    }

    static bool typeNotes(InstanceWindow* window, const QString& text)
    {
        auto* editor = window->container()->findChild<QTextEdit*>(QStringLiteral("noteEditor"));
        if (!editor)
            return false;
        editor->moveCursor(QTextCursor::End);
        QTest::keyClicks(editor, text);
        return true;
    }
};

#define DRIVER_CHECK(condition)                          \
    do {                                                 \
        if (!(condition))                                \
            return failure(#condition, __LINE__);        \
    } while (false)
#define DRIVER_WAIT(condition, timeout) DRIVER_CHECK(QTest::qWaitFor([&] { return bool(condition); }, timeout))

int InstanceWindowDriver::run()
{
    // Stopping the game asks first, without waiting, and the user says yes. Any
    // other question is reported and closed, and fails the run; progress
    // windows of the launch come and go by themselves.
    DialogAnswers dialogs;
    int killQuestions = 0;
    QString unexpectedBox;
    const auto unexpected = [&unexpectedBox](QDialog* dialog, const QString& text) {
        unexpectedBox = dialog->windowTitle() + ": " + text;
        std::fprintf(stderr, "Unexpected window: %s\n", qPrintable(unexpectedBox));
        dialog->close();
    };
    dialogs.every<QMessageBox>([&killQuestions, &unexpected](QMessageBox* box) {
        if (box->windowTitle().endsWith(QStringLiteral("Kill Minecraft?")) && box->button(QMessageBox::Yes)) {
            ++killQuestions;
            box->button(QMessageBox::Yes)->click();
        } else {
            unexpected(box, box->text());
        }
    });
    dialogs.every<QInputDialog>([&unexpected](QInputDialog* input) { unexpected(input, input->labelText()); });

    const QString id = qEnvironmentVariable(kDriverEnv);
    InstanceWindow* window = findWindow();
    DRIVER_CHECK(window);  // --show opened it
    DRIVER_CHECK(window->instanceId() == id);
    DRIVER_CHECK(window->selectedPage()->id() == QStringLiteral("version"));
    BaseInstance* instance = m_app->instances()->getInstanceById(id);
    DRIVER_CHECK(instance && !instance->isRunning());

    auto* launch = window->findChild<QToolButton*>(QStringLiteral("quorvalePlayButton"));
    auto* restart = window->findChild<QPushButton*>(QStringLiteral("restartButton"));
    auto* stop = window->findChild<QPushButton*>(QStringLiteral("stopButton"));
    DRIVER_CHECK(launch && restart && stop);
    DRIVER_CHECK(launch->isVisible() && launch->isEnabled());
    DRIVER_CHECK(!stop->isVisible());

    // Notes typed before the launch are stored by it.
    DRIVER_CHECK(typeNotes(window, QStringLiteral("Before the launch.")));

    // The footer launches the stand-in game; its lines reach the game log page.
    QTest::mouseClick(launch, Qt::LeftButton);
    DRIVER_WAIT(instance->isRunning(), launchTimeout);
    DRIVER_CHECK(window->selectedPage()->id() == QStringLiteral("console"));
    auto* logPage = dynamic_cast<QWidget*>(window->container()->getPage(QStringLiteral("console")));
    DRIVER_WAIT(viewText(logPage).contains(QStringLiteral("Holding until stopped")), launchTimeout);
    DRIVER_CHECK(viewText(logPage).contains(QStringLiteral("Setting user: Player")));
    DRIVER_CHECK(!launch->isVisible());
    DRIVER_CHECK(stop->isVisible() && stop->isEnabled());
    DRIVER_CHECK(restart->isVisible() && restart->isEnabled());
    DRIVER_CHECK(QSettings(instance->instanceRoot() + "/instance.cfg", QSettings::IniFormat).value("notes").toString() ==
                 QStringLiteral("Before the launch."));

    // Restart stops the running game and starts it again.
    Task* first = instance->getLaunchTask();
    QTest::mouseClick(restart, Qt::LeftButton);
    DRIVER_CHECK(!restart->isEnabled());
    DRIVER_WAIT(killQuestions == 1, 5000);
    DRIVER_WAIT(instance->getLaunchTask() != first && instance->isRunning(), launchTimeout);
    DRIVER_CHECK(!viewText(logPage).contains(QStringLiteral("Still running: 3")));
    DRIVER_WAIT(viewText(logPage).contains(QStringLiteral("Still running: 2")), launchTimeout);
    DRIVER_WAIT(restart->isEnabled(), 5000);

    // STOP GAME ends it; the footer offers the launch again.
    QTest::mouseClick(stop, Qt::LeftButton);
    DRIVER_WAIT(killQuestions == 2, 5000);
    DRIVER_WAIT(!instance->isRunning(), launchTimeout);
    DRIVER_WAIT(launch->isVisible(), 5000);
    DRIVER_CHECK(launch->isEnabled());
    DRIVER_CHECK(!stop->isVisible() && !restart->isVisible());
    // The game printed a line a second; none comes after the stop.
    const qsizetype ticks = viewText(logPage).count(QStringLiteral("Still running: "));
    QTest::qWait(2500);
    DRIVER_CHECK(viewText(logPage).count(QStringLiteral("Still running: ")) == ticks);

    // The launcher log window shows the program's live log first.
    WindowOpeners::get()->logWindow();
    ViewLogWindow* logWindow = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<ViewLogWindow*>(widget))
            logWindow = found;
    DRIVER_CHECK(logWindow);
    auto* box = logWindow->findChild<QComboBox*>(QStringLiteral("selectLogBox"));
    DRIVER_CHECK(box && box->currentText() == QStringLiteral("Current logs"));
    const QString marker = QUuid::createUuid().toString(QUuid::WithoutBraces);
    qInfo().noquote() << "Marker for the log window:" << marker;
    DRIVER_WAIT(viewText(logWindow).contains(marker), 5000);
    logWindow->close();

    // Closing stores the notes typed since, and the window's state and geometry.
    DRIVER_CHECK(typeNotes(window, QStringLiteral(" After the stop.")));
    QSignalSpy closing(window, &InstanceWindow::isClosing);
    DRIVER_CHECK(window->close());
    DRIVER_CHECK(closing.count() == 1);
    DRIVER_CHECK(unexpectedBox.isEmpty());
    DRIVER_CHECK(killQuestions == 2);
    return 0;
}

// A created Fabric instance is opened with "--show" by the program's
// start-up; the footer launches the stand-in game from the mirror on the
// tests' server, which this process serves while the program runs.
class InstanceWindowEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        if (const QString missing = missingParts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        QVERIFY(ProgramEnvironment::prepare(m_home.path()));
        qputenv("TMPDIR", m_home.path().toUtf8());
    }

    void showLaunchStopRestartAndClose()
    {
        ProgramLaunchData launch;
        const QString failure = launch.build(m_home.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        MinecraftInstance* instance = launch.instance();
        const QString id = instance->id();
        const QString instanceCfg = instance->instanceRoot() + "/instance.cfg";
        // The game holds until stopped.
        instance->settings()->set("OverrideEnv", true);
        instance->settings()->set("Env", R"({"STANDIN_HOLD":"1"})");
        instance->getPackProfile()->saveNow();

        QProcessEnvironment programEnv = launch.programEnvironment(m_home.path());
        programEnv.insert(kDriverEnv, id);
        // Two launches and a stop, served from here.
        QCOMPARE(DriverProgram::run(programEnv, { "--dir", launch.data(), "--show", id }, 4 * launchTimeout), 0);

        QCOMPARE(QSettings(instanceCfg, QSettings::IniFormat).value("notes").toString(),
                 QStringLiteral("Before the launch. After the stop."));
        const QSettings launcher(launch.configPath(), QSettings::IniFormat);
        QVERIFY(!QByteArray::fromBase64(launcher.value("ConsoleWindowState").toString().toUtf8()).isEmpty());
        QVERIFY(!QByteArray::fromBase64(launcher.value("ConsoleWindowGeometry").toString().toUtf8()).isEmpty());
        QVERIFY(launch.server().requestCount("/fabric/v2/versions/loader/1.21.11") >= 1);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kDriverEnv)) {
        Application app(argc, argv);
        if (app.status() != Application::Initialized)
            return 2;
        return InstanceWindowDriver(&app).run();
    }
    test_process::guardTestProcess();
    QApplication app(argc, argv);
    InstanceWindowEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "InstanceWindowEndToEndTest.moc"
