#include "support/TestProcessGuard.h"
#include "game/LaunchMirror.h"
#include "support/DriverProgram.h"
#include "support/ProgramLaunchData.h"

#include "application/Application.h"
#include "auth/AccountList.h"
#include "instances/InstanceList.h"
#include "shell/MainWindow.h"
#include "ui/dialogs/ChooseOfflineNameDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/pages/BasePage.h"
#include "ui/widgets/LogView.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>
#include <vector>

using namespace launch_mirror;

namespace {

// Set in the copy of this program that runs the launcher's start-up.
constexpr auto kRoadDriverEnv = "QUORVALE_TEST_KEYBOARD_ROAD";
// The creation downloads the game files and the launch starts Java, both
// with sanitizers on. QUORVALE_TEST_ROAD_TIMEOUT (ms) shortens the wait, to
// find a stuck step sooner.
int roadTimeout()
{
    const int set = qEnvironmentVariableIntValue("QUORVALE_TEST_ROAD_TIMEOUT");
    return set > 0 ? set : 300000;
}
const QString playerName = QStringLiteral("KeyPlayer");
const QString instanceName = QStringLiteral("Keyed Road");

template <class T>
T* visibleTopLevel()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget); found && found->isVisible())
            return found;
    return nullptr;
}

QString describe(QWidget* widget)
{
    return widget ? QString::fromLatin1(widget->metaObject()->className()) + "/" + widget->objectName() : QStringLiteral("none");
}

// Where a key typed now goes.
QWidget* keyTarget()
{
    if (QWidget* focus = QApplication::focusWidget())
        return focus;
    return QApplication::activeWindow();
}

}  // namespace

// Runs inside the program started with "--dir D" on a data folder without an
// account or an instance, and walks the main road by keys alone, each key
// sent to the widget that has the focus. The steps wait for what a player
// would wait for; a step that opens a modal box returns to the event loop
// first, so the next step runs inside the box's own loop.
class KeyboardRoadDriver {
public:
    explicit KeyboardRoadDriver(Application* app) : m_app(app) {}

    int run();

private:
    struct Step {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    Application* m_app;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    bool m_pending = false;
    QString m_failure;

    void fail(const QString& why)
    {
        if (!m_failure.isEmpty())
            return;
        m_failure = why;
        std::fprintf(stderr, "Keyboard road failed: %s\n", qPrintable(why));
        QCoreApplication::exit(1);
    }

    // Every control a key reaches on the road, unless a screen reader gets its name.
    QStringList m_unnamed;

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = keyTarget();
        if (!target)
            return fail(QStringLiteral("no widget takes keys"));
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(target);
        const QString entry = describe(target) + " in " + describe(target->window());
        if ((!face || face->text(QAccessible::Name).trimmed().isEmpty()) && !m_unnamed.contains(entry))
            m_unnamed << entry;
        QTest::keyClick(target, key, modifiers);
    }

    // Tab (or `key`) until `wanted` holds for the focused widget; false after 60 presses.
    bool tabTo(const std::function<bool(QWidget*)>& wanted, Qt::Key key = Qt::Key_Tab)
    {
        for (int pressed = 0; pressed < 60; ++pressed) {
            if (QWidget* focus = QApplication::focusWidget(); focus && wanted(focus))
                return true;
            press(key);
        }
        return false;
    }

    void poll();
    void addSteps();
};

void KeyboardRoadDriver::poll()
{
    if (m_pending || !m_failure.isEmpty())
        return;
    if (m_next == m_steps.size()) {
        QCoreApplication::exit(0);
        return;
    }
    // The offscreen platform has no window manager to give the focus back to
    // the window under a box that closed; do as one would.
    if (!QApplication::activeWindow()) {
        QWidget* next = QApplication::activeModalWidget();
        if (!next)
            next = visibleTopLevel<InstanceWindow>();
        if (!next)
            next = visibleTopLevel<MainWindow>();
        if (next)
            next->activateWindow();
        return;
    }
    const size_t current = m_next;
    if (!m_steps[current].ready())
        return;
    ++m_next;
    std::fprintf(stderr, "Keyboard road: %s\n", m_steps[current].what);
    // From a fresh event-loop turn, so that a box the step opens runs its
    // loop outside this poll, and the next steps are polled inside it.
    m_pending = true;
    QTimer::singleShot(0, qApp, [this, current] {
        m_pending = false;
        m_steps[current].act();
    });
}

void KeyboardRoadDriver::addSteps()
{
    const auto modal = [] { return QApplication::activeModalWidget(); };
    const auto mainWindow = [] { return visibleTopLevel<MainWindow>(); };
    const auto mainWindowActive = [modal, mainWindow] {
        return !modal() && mainWindow() && QApplication::activeWindow() == mainWindow();
    };

    // The first window is the main window. A data folder in the temporary
    // folder, as the tests' is, gets a warning over it first.
    m_steps.push_back({ "answer the temporary folder warning",
                        [modal] {
                            auto* box = qobject_cast<QMessageBox*>(modal());
                            return box && box->isActiveWindow() && box->text().contains(QLatin1String("temporary folder"));
                        },
                        [this] { press(Qt::Key_Return); } });
    // The accounts have their key.
    m_steps.push_back({ "open the accounts", mainWindowActive, [this] { press(Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier); } });
    m_steps.push_back({ "add a local profile",
                        [modal] {
                            QWidget* box = modal();
                            return box && box->findChild<QAction*>(QStringLiteral("actionAddOffline")) && box->isActiveWindow();
                        },
                        [this, modal] {
                            QAction* add = modal()->findChild<QAction*>(QStringLiteral("actionAddOffline"));
                            if (!tabTo([add](QWidget* focus) {
                                    auto* tool = qobject_cast<QToolButton*>(focus);
                                    return tool && tool->defaultAction() == add;
                                }))
                                return fail(QStringLiteral("Tab does not reach Add Local Profile"));
                            press(Qt::Key_Space);
                        } });
    m_steps.push_back({ "name the profile",
                        [modal] {
                            auto* box = qobject_cast<ChooseOfflineNameDialog*>(modal());
                            return box && QApplication::focusWidget() == box->findChild<QLineEdit*>(QStringLiteral("usernameTextBox"));
                        },
                        [this] {
                            QTest::keyClicks(keyTarget(), playerName);
                            press(Qt::Key_Return);
                        } });
    m_steps.push_back({ "close the accounts",
                        [this, modal] {
                            return m_app->accounts()->count() == 1 && modal() && !qobject_cast<ChooseOfflineNameDialog*>(modal()) &&
                                   modal()->isActiveWindow();
                        },
                        [this] {
                            if (m_app->accounts()->defaultAccount() != m_app->accounts()->at(0))
                                return fail(QStringLiteral("the first account did not become the default"));
                            press(Qt::Key_Escape);
                        } });

    // A new instance: the dialog opens on the 1.21.11 Fabric page, which
    // loads its versions from the mirror before it can create.
    m_steps.push_back({ "open the new instance dialog", mainWindowActive, [this] { press(Qt::Key_N, Qt::ControlModifier); } });
    m_steps.push_back({ "name and create the instance",
                        [modal] {
                            auto* dialog = qobject_cast<NewInstanceDialog*>(modal());
                            auto* buttons = dialog ? dialog->findChild<QDialogButtonBox*>() : nullptr;
                            return buttons && buttons->button(QDialogButtonBox::Ok)->isEnabled() && dialog->isActiveWindow();
                        },
                        [this, modal] {
                            auto* name = modal()->findChild<QLineEdit*>(QStringLiteral("instNameTextBox"));
                            if (!tabTo([name](QWidget* focus) { return focus == name; }))
                                return fail(QStringLiteral("Tab does not reach the instance name"));
                            press(Qt::Key_A, Qt::ControlModifier);
                            QTest::keyClicks(keyTarget(), instanceName);
                            press(Qt::Key_Return);
                        } });

    // Created, its game files in place and selected: LAUNCH GAME's key.
    const auto instance = [this]() -> BaseInstance* { return m_app->instances()->count() == 1 ? m_app->instances()->at(0) : nullptr; };
    m_steps.push_back({ "launch the created instance",
                        [mainWindowActive, mainWindow, instance] {
                            return mainWindowActive() && instance() && mainWindow()->selectedInstance() == instance() &&
                                   mainWindow()->findChild<QAction*>(QStringLiteral("actionLaunchInstance"))->isEnabled();
                        },
                        [this, instance] {
                            if (instance()->name() != instanceName)
                                return fail(QStringLiteral("the instance is named %1").arg(instance()->name()));
                            press(Qt::Key_O, Qt::ControlModifier);
                        } });
    // The stand-in game prints its lines and ends by itself.
    m_steps.push_back({ "open the instance window",
                        [mainWindowActive, instance] {
                            Task* launch = instance()->getLaunchTask();
                            return mainWindowActive() && launch && launch->isFinished() && !instance()->isRunning();
                        },
                        [this, instance] {
                            if (!instance()->getLaunchTask()->wasSuccessful())
                                return fail(QStringLiteral("the launch failed: %1").arg(instance()->getLaunchTask()->failReason()));
                            press(Qt::Key_I, Qt::ControlModifier);
                        } });
    m_steps.push_back({ "read the game log",
                        [] {
                            auto* window = visibleTopLevel<InstanceWindow>();
                            return window && window->isActiveWindow() && QApplication::focusWidget();
                        },
                        [this] {
                            auto* window = visibleTopLevel<InstanceWindow>();
                            // The page strip has the focus; the game log is the first page
                            // of the DIAGNOSTICS group, whose tab comes before the strip.
                            if (!tabTo(
                                    [](QWidget* focus) {
                                        auto* tab = qobject_cast<QToolButton*>(focus);
                                        return tab && tab->accessibleName() == QLatin1String("DIAGNOSTICS");
                                    },
                                    Qt::Key_Backtab))
                                return fail(QStringLiteral("Shift+Tab does not reach the DIAGNOSTICS tab"));
                            press(Qt::Key_Return);
                            if (window->selectedPage()->id() != QLatin1String("console"))
                                return fail(QStringLiteral("DIAGNOSTICS shows %1, not the game log (focus %2)")
                                                .arg(window->selectedPage()->id(), describe(QApplication::focusWidget())));
                            auto* page = dynamic_cast<QWidget*>(window->selectedPage());
                            auto* log = page->findChild<LogView*>(QStringLiteral("text"));
                            if (!tabTo([log](QWidget* focus) { return focus == log; }))
                                return fail(QStringLiteral("Tab does not reach the game log"));
                            // As a screen reader reads it.
                            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(log);
                            QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
                            const QString read = text ? text->text(0, text->characterCount()) : QString();
                            if (!read.contains(QStringLiteral("Setting user: ") + playerName))
                                return fail(QStringLiteral("the game log reads: %1").arg(read.left(2000)));
                            press(Qt::Key_Escape);
                        } });
    m_steps.push_back({ "back in the main window",
                        [mainWindowActive] { return mainWindowActive() && !visibleTopLevel<InstanceWindow>(); },
                        [this] {
                            if (!m_unnamed.isEmpty())
                                fail(QStringLiteral("controls without a name: ") + m_unnamed.join(QStringLiteral(", ")));
                        } });
}

int KeyboardRoadDriver::run()
{
    addSteps();
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [this] { poll(); });
    ticker.start(50);
    // A road that stops shows where, and which box stood in the way.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [this] {
        QString shown;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            shown = box->windowTitle() + ": " + box->text();
        else if (QWidget* window = QApplication::activeWindow())
            shown = QString::fromLatin1(window->metaObject()->className()) + " " + window->windowTitle();
        QWidget* focus = QApplication::focusWidget();
        fail(QStringLiteral("stuck before \"%1\"; active: %2; focus: %3")
                 .arg(m_next < m_steps.size() ? m_steps[m_next].what : "the end", shown,
                      describe(focus)));
    });
    deadline.start(roadTimeout());
    const int code = QApplication::exec();
    return m_failure.isEmpty() ? code : 1;
}

// From the first window, by keys alone: an offline account, a new 1.21.11
// instance, its launch against the mirror on the tests' server (which this
// process serves while the program runs), its instance window with the game
// log, and Escape.
class KeyboardMainRoadEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        if (const QString missing = missingParts(); !missing.isEmpty())
            QSKIP(qPrintable(missing));
        if (const QString unbuilt = unbuiltParts(); !unbuilt.isEmpty())
            QFAIL(qPrintable(unbuilt));
        QVERIFY(ProgramEnvironment::prepare(m_home.path()));
        qputenv("TMPDIR", m_home.path().toUtf8());
    }

    void accountInstanceLaunchAndLogByKeys()
    {
        ProgramLaunchData launch;
        const QString failure = launch.buildFirstRun(m_home.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        QProcessEnvironment programEnv = launch.programEnvironment(m_home.path());
        programEnv.insert(kRoadDriverEnv, "1");
        // The pack pages of the new-instance dialog search as it opens: a
        // refused connection would put their network error box over the road,
        // an answer without packs does not.
        for (const char* name : { "MODRINTH_API", "CURSE_FORGE_API" })
            programEnv.insert(QStringLiteral("QUORVALELAUNCHER_URL_") + name, launch.server().url("/packs/").toString());
        const int code =
            DriverProgram::run(programEnv, { "--dir", launch.data() }, roadTimeout() + 60000, QStringLiteral("Keyboard road"));
        QCOMPARE(code, 0);

        // What the keys made is on disk.
        QVERIFY(TestFiles::read(QDir(launch.data()).filePath("accounts.json"), {}).contains(playerName.toUtf8()));
        QVERIFY(launch.server().requestCount("/fabric/v2/versions/loader/1.21.11") >= 1);
    }
};

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet(kRoadDriverEnv)) {
        Application app(argc, argv);
        if (app.status() != Application::Initialized)
            return 2;
        return KeyboardRoadDriver(&app).run();
    }
    test_process::guardTestProcess();
    QApplication app(argc, argv);
    KeyboardMainRoadEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "KeyboardMainRoadEndToEndTest.moc"
