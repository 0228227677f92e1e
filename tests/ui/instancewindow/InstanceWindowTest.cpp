#include "InstalledUiServices.h"
#include "RecordingWindowServices.h"
#include "FakeServerNameLookup.h"
#include "RecordingLaunchHook.h"
#include "TestFiles.h"
#include "WorldFixtures.h"
#include "game/GameFixtures.h"

#include "launch/LaunchTask.h"
#include "launch/LogModel.h"
#include "ui/instance/InstanceWindow.h"
#include "ui/pages/BasePage.h"
#include "ui/pages/PageContainer.h"

#include <QAbstractItemView>
#include <QAction>
#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

class InstanceWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<MinecraftInstance> m_instance;
    // Handed to the window, not installed: every page must reach it through the window.
    RecordingWindowServices m_services;

    UiServices windowServices()
    {
        UiServices services = installedUiServices();
        services.instanceWindow = &m_services;
        return services;
    }

    template <class T>
    static T* child(QObject* parent, const char* name)
    {
        T* found = parent->findChild<T*>(name);
        if (!found)
            qFatal("no child %s", name);
        return found;
    }

    static QPushButton* buttonWithText(QWidget* window, const QString& text)
    {
        for (auto* button : window->findChildren<QPushButton*>()) {
            if (button->text() == text)
                return button;
        }
        qFatal("no button %s", qPrintable(text));
        return nullptr;
    }

private slots:
    void init()
    {
        const QString root = m_dir.filePath(QString("inst-%1").arg(QTest::currentTestFunction()));
        QDir().mkpath(root);
        m_global = game_fixtures::makeGlobalSettings(m_dir.filePath(QString("global-%1.cfg").arg(QTest::currentTestFunction())));
        m_global->registerSetting("ConsoleWindowState", QString());
        m_global->registerSetting("ConsoleWindowGeometry", QString());
        m_instance = game_fixtures::makeInstance(m_global.get(), root);
        QDir().mkpath(m_instance->gameRoot());
        m_services.launches.clear();
        m_services.kills.clear();
        m_services.killAccepted = true;
        m_services.mainWindowShown = 0;
        m_services.settings = m_global.get();
    }

    void cleanup()
    {
        m_instance.reset();
    }

    void titleAndStartPage()
    {
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        QVERIFY(window->windowTitle().endsWith(" / " + m_instance->name()));
        QVERIFY(!window->windowTitle().contains("Edit Instance"));
        QVERIFY(window->minimumWidth() >= 1040 && window->minimumHeight() >= 720);
        // The window opens on the version page.
        QVERIFY(window->selectedPage());
        QCOMPARE(window->selectedPage()->id(), QString("version"));
        const QString oldTitle = window->windowTitle();
        m_instance->setName("Renamed");
        QCOMPARE(window->windowTitle(), oldTitle);
        window->close();
    }

    // Join on the Servers page of the window as the application builds it
    // (the window, its page provider, the page) reaches the launch hook the
    // window was handed, with the server as its target.
    void serversJoinReachesTheHandedLaunchHook()
    {
        QVERIFY(TestFiles::write(m_instance->gameRoot() + "/servers.dat",
                                 WorldFixtures::serversFile({ { "Home", "127.0.0.1:25570" } })));
        FakeServerNameLookup lookup;
        ServerNameLookup::Scoped lookupInstalled(&lookup);
        RecordingLaunchHook installedHook;
        InstanceLaunchHook::Scoped hookInstalled(&installedHook);
        RecordingLaunchHook handed;
        UiServices services = windowServices();
        services.launchHook = &handed;
        QPointer<InstanceWindow> window = new InstanceWindow(m_instance.get(), services);
        window->show();
        QVERIFY(window->selectPage("servers"));
        auto* page = dynamic_cast<QWidget*>(window->selectedPage());
        QVERIFY(page);
        auto* view = child<QAbstractItemView>(page, "serversView");
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->rowCount() > 0, 20000);
        view->selectionModel()->setCurrentIndex(view->model()->index(0, 0),
                                                QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        auto* join = child<QAction>(page, "actionJoin");
        QVERIFY(join->isEnabled());
        join->trigger();
        QCOMPARE(handed.launches.size(), 1);
        QCOMPARE(handed.launches.first().target->address, QStringLiteral("127.0.0.1"));
        QCOMPARE(handed.launches.first().instance, m_instance.get());
        QVERIFY(installedHook.launches.isEmpty());
        window->close();
    }

    void runningSelectsConsole()
    {
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        window->selectPage("notes");
        QCOMPARE(window->selectedPage()->id(), QString("notes"));
        m_instance->setRunning(true);
        QCOMPARE(window->selectedPage()->id(), QString("console"));
        m_instance->setRunning(false);
        window->close();
    }

    void footer_data()
    {
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("canLaunch");
        QTest::addColumn<bool>("launchVisible");
        QTest::addColumn<bool>("launchEnabled");
        QTest::addColumn<bool>("restartVisible");
        QTest::addColumn<bool>("stopVisible");
        QTest::newRow("idle") << false << true << true << true << false << false;
        QTest::newRow("running") << true << true << false << false << true << true;
        QTest::newRow("cannot launch") << false << false << true << false << false << false;
    }

    void footer()
    {
        QFETCH(bool, running);
        QFETCH(bool, canLaunch);
        if (!canLaunch)
            m_instance->setBroken(true);
        if (canLaunch != m_instance->canLaunch())
            QSKIP("this instance cannot be made unlaunchable here");
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        m_instance->setRunning(running);
        auto* launch = child<QToolButton>(window, "quorvalePlayButton");
        QCOMPARE(launch->text(), QString("▶  LAUNCH GAME"));
        QTEST(launch->isVisibleTo(window), "launchVisible");
        QFETCH(bool, launchEnabled);
        QCOMPARE(launch->isEnabled(), launchEnabled && m_instance->canLaunch());
        QCOMPARE(launch->isEnabled(), launchEnabled);
        QTEST(child<QPushButton>(window, "restartButton")->isVisibleTo(window), "restartVisible");
        QTEST(child<QPushButton>(window, "stopButton")->isVisibleTo(window), "stopVisible");
        QVERIFY(child<QPushButton>(window, "backButton")->isVisibleTo(window));
        QCOMPARE(child<QPushButton>(window, "stopButton")->text(), QString("STOP GAME"));
        QCOMPARE(child<QPushButton>(window, "backButton")->text(), QString("BACK TO LAUNCHER"));
        // The footer's status line, beside the container's own caption of the same name.
        QLabel* status = nullptr;
        for (auto* label : window->findChildren<QLabel*>("quorvalePanelCaption"))
            if (label->wordWrap() && label->text() == m_instance->statusText())
                status = label;
        QVERIFY(status);
        QCOMPARE(status->textFormat(), Qt::PlainText);
        m_instance->setRunning(false);
        window->close();
    }

    void launchAndStopGoThroughServices()
    {
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        child<QToolButton>(window, "quorvalePlayButton")->click();
        QCOMPARE(m_services.launches.size(), 1);
        m_instance->setRunning(true);
        child<QPushButton>(window, "stopButton")->click();
        QCOMPARE(m_services.kills.size(), 1);
        m_instance->setRunning(false);
        child<QPushButton>(window, "backButton")->click();
        QCOMPARE(m_services.mainWindowShown, 1);
    }

    void restart_data()
    {
        QTest::addColumn<bool>("killAccepted");
        QTest::addColumn<int>("relaunches");
        QTest::newRow("accepted kill relaunches") << true << 1;
        QTest::newRow("refused kill does not") << false << 0;
    }

    void restart()
    {
        QFETCH(bool, killAccepted);
        m_services.killAccepted = killAccepted;
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        m_instance->setRunning(true);
        auto* restartButton = child<QPushButton>(window, "restartButton");
        QCOMPARE(restartButton->text(), QString("&Restart"));
        restartButton->click();
        QCOMPARE(m_services.kills.size(), 1);
        QCOMPARE(restartButton->isEnabled(), !killAccepted);
        m_instance->setRunning(false);
        // The relaunch waits for the next turn of the event loop.
        QCOMPARE(m_services.launches.size(), 0);
        QCoreApplication::processEvents();
        QTEST(int(m_services.launches.size()), "relaunches");
        window->close();
    }

    void oneLaunchMenu()
    {
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        auto* launch = child<QToolButton>(window, "quorvalePlayButton");
        QMenu* menu = launch->menu();
        QVERIFY(menu);
        emit m_instance->profilerChanged();
        emit m_services.globalSettingsApplied();
        QCOMPARE(launch->menu(), menu);
        QCOMPARE(window->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(), 1);
        window->close();
    }

    void folderGoneClosesWithoutApply()
    {
        m_instance->setNotes("before");
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        QSignalSpy closing(window, &InstanceWindow::isClosing);
        QPointer<InstanceWindow> guard(window);
        QTest::keyClicks(child<QTextEdit>(window, "noteEditor"), "edited");
        m_instance->setStatus(BaseInstance::Status::Gone);
        QCOMPARE(closing.size(), 1);
        QCOMPARE(m_instance->notes(), QString("before"));
        QTRY_VERIFY(!guard);
    }

    void closeAppliesAndSavesState()
    {
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        QSignalSpy closing(window, &InstanceWindow::isClosing);
        QTest::keyClicks(child<QTextEdit>(window, "noteEditor"), "written on close");
        // The settings page's pending edits go with the notes; it never holds the window.
        child<QCheckBox>(window, "quitAfterGameStopCheck")->setChecked(true);
        child<QGroupBox>(window, "windowSizeGroupBox")->setChecked(true);
        window->close();
        QCOMPARE(closing.size(), 1);
        QCOMPARE(m_instance->notes(), QString("written on close"));
        QVERIFY(TestFiles::read(m_instance->instanceRoot() + "/instance.cfg").contains("QuitAfterGameStop=true"));
        QVERIFY(!m_global->get("ConsoleWindowState").toString().isEmpty());
        QVERIFY(!m_global->get("ConsoleWindowGeometry").toString().isEmpty());
    }

    void escapeClosesAndApplies()
    {
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QSignalSpy closing(window, &InstanceWindow::isClosing);
        auto* notes = child<QTextEdit>(window, "noteEditor");
        QTest::keyClicks(notes, "closed by Escape");
        // The key reaches the window once the field lets it pass.
        QTest::keyClick(notes, Qt::Key_Escape);
        QCOMPARE(closing.size(), 1);
        QVERIFY(!window->isVisible());
        QCOMPARE(m_instance->notes(), QString("closed by Escape"));
    }

    // By keys alone, once the game runs: the window shows the game log, Tab
    // reaches the log text, which a screen reader reads, the page strip's
    // arrows move between pages, and Escape closes.
    void keyboardReadsTheLogAndCloses()
    {
        m_instance->createLaunchTask(game_fixtures::signedInSession(), nullptr);
        auto model = qobject_cast<LaunchTask*>(m_instance->getLaunchTask())->getLogModel();
        model->append(MessageLevel::Info, "[Render thread/INFO]: Setting user: Steve");
        // As when the window's own footer starts the game.
        m_instance->setRunning(false);
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        m_instance->setRunning(true);
        QCOMPARE(window->selectedPage()->id(), QString("console"));
        auto* nav = child<QAbstractItemView>(window, "quorvalePageNav");
        QCOMPARE(window->focusWidget(), nav);
        auto* page = dynamic_cast<QWidget*>(window->selectedPage());
        auto* log = child<QPlainTextEdit>(page, "text");
        for (int press = 0; press < 30 && window->focusWidget() != log; ++press)
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(window->focusWidget(), log);
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(log);
        QVERIFY(face && face->textInterface());
        QVERIFY(face->textInterface()->text(0, face->textInterface()->characterCount()).contains("Setting user: Steve"));
        // The strip runs left to right.
        nav->setFocus(Qt::BacktabFocusReason);
        const QString before = window->selectedPage()->id();
        QTest::keyClick(nav, nav->currentIndex().row() + 1 < nav->model()->rowCount() ? Qt::Key_Right : Qt::Key_Left);
        QVERIFY(window->selectedPage()->id() != before);
        QSignalSpy closing(window, &InstanceWindow::isClosing);
        QTest::keyClick(nav, Qt::Key_Escape);
        QCOMPARE(closing.size(), 1);
        QVERIFY(!window->isVisible());
        m_instance->setRunning(false);
    }

    void lastClosedWins()
    {
        auto* first = new InstanceWindow(m_instance.get(), windowServices());
        auto* second = new InstanceWindow(m_instance.get(), windowServices());
        first->resize(1100, 760);
        second->resize(1300, 900);
        second->close();
        first->close();
        const QByteArray geometry = QByteArray::fromBase64(m_global->get("ConsoleWindowGeometry").toString().toUtf8());
        auto* third = new InstanceWindow(m_instance.get(), windowServices());
        third->restoreGeometry(geometry);
        QCOMPARE(third->width(), 1100);
        third->close();
    }

    void saveAllAppliesPages()
    {
        auto* window = new InstanceWindow(m_instance.get(), windowServices());
        QTest::keyClicks(child<QTextEdit>(window, "noteEditor"), "saved before launch");
        QVERIFY(window->saveAll());
        QCOMPARE(m_instance->notes(), QString("saved before launch"));
        QCOMPARE(window->instanceId(), m_instance->id());
        window->close();
    }
};

QTEST_MAIN(InstanceWindowTest)
#include "InstanceWindowTest.moc"
