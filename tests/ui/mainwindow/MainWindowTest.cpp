#include "../instanceview/GridFixtures.h"
#include "support/HeldTrashPortal.h"
#include "support/ModalAnswer.h"
#include "instances/BaseInstance.h"
#include "core/settings/SettingsStores.h"
#include "core/settings/SettingsObject.h"
#include "ui/WindowOpeners.h"
#include "ui/instanceview/InstanceView.h"
#include "quorvale/shell/MainWindow.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

namespace {

// Openers that record what was asked of them.
struct RecordingOpeners : WindowOpeners {
    QStringList calls;

    RecordingOpeners()
    {
        newInstance = [this](QWidget*, const QString& url, const QMap<QString, QString>& extra, const QString& page) {
            calls << QStringLiteral("new %1 %2 %3").arg(url, extra.value(QStringLiteral("group")), page);
        };
        copyInstance = [this](BaseInstance* instance, QWidget*) { calls << "copy " + instance->id(); };
        exportInstance = [this](BaseInstance* instance, QWidget*) { calls << "export " + instance->id(); };
        createShortcut = [this](BaseInstance* instance, QWidget*) { calls << "shortcut " + instance->id(); };
        instanceWindow = [this](BaseInstance* instance, const QString& page) { calls << "window " + instance->id() + " " + page; };
    }
};

// A library on disk, its window and what the window asked of the launcher.
struct Fixture {
    GridLibrary library;
    QStringList launched;
    QStringList opened;
    bool linkedAnswer = true;
    QNetworkAccessManager* network = nullptr;
    std::unique_ptr<MainWindow> window;

    Fixture()
    {
        for (const char* key : { "SelectedInstance", "MainWindowGeometry", "MainWindowState", "LastUsedGroupForNewInstance" })
            library.global->registerSetting(key, QString());
        library.global->registerSetting("ShowGameTimeWithoutDays", false);
    }

    MainWindow* open()
    {
        library.load();
        MainWindow::Services services;
        services.settings = library.global.get();
        services.instances = library.list.get();
        services.network = network;
        services.newsFeedUrl = QStringLiteral("http://127.0.0.1:9/feed.xml");
        services.launch = [this](BaseInstance* instance) {
            launched << instance->id();
            return true;
        };
        services.kill = [this](BaseInstance* instance) {
            launched << "kill " + instance->id();
            return true;
        };
        services.openPath = [this](const QString& path, bool) {
            opened << path;
            return true;
        };
        services.confirmLinkedInstances = [this](const QString&, QWidget*, const QString&) { return linkedAnswer; };
        window = std::make_unique<MainWindow>(std::move(services));
        return window.get();
    }

    void select(const QString& id) { window->setSelectedInstanceById(id); }
    QString stored() const { return library.global->get("SelectedInstance").toString(); }
};

QAction* action(MainWindow* window, const char* name)
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

}  // namespace

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        qputenv("XDG_DATA_HOME", m_home.filePath("share").toUtf8());
    }

    void shellStartsOnHome()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        QCOMPARE(window->minimumSize(), QSize(1060, 700));
        QCOMPARE(window->findChild<QFrame*>("quorvaleMasthead")->height(), 68);
        QCOMPARE(window->contentStack()->currentIndex(), 0);
        // The home page sits inside the window, not beside it.
        QVERIFY(!window->contentStack()->widget(0)->isWindow());
        QCOMPARE(window->contentStack()->count(), 6);
        QCOMPARE(window->contentStack()->widget(5)->objectName(), QStringLiteral("quorvaleLibraryPanel"));
        QVERIFY(window->findChild<QToolBar*>("instanceToolBar")->isHidden());
        QVERIFY(!action(window, "actionLaunchInstance")->isEnabled());
        QVERIFY(window->findChild<QLabel*>("quorvaleBrand")->maximumWidth() <= 270);
        QCOMPARE(action(window, "actionLaunchInstance")->text(), QStringLiteral("PLAY"));
    }

    // The window's own actions carry the shortcuts, so they work with no
    // menu bar; Ctrl+K stays free for the palette.
    void shortcutsBelongToTheWindow()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        QVERIFY(window->actions().contains(action(window, "actionDeleteInstance")));
        QVERIFY(window->actions().contains(action(window, "actionAddInstance")));
        QCOMPARE(action(window, "actionDeleteInstance")->shortcuts(),
                 (QList<QKeySequence>{ QKeySequence(QStringLiteral("Backspace")), QKeySequence(QKeySequence::Delete) }));
        QCOMPARE(action(window, "actionAddInstance")->shortcut(), QKeySequence(QKeySequence::New));
        QVERIFY(action(window, "actionKillInstance")->shortcut().isEmpty());
    }

    void storedSelectionComesBack_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::newRow("existing") << "b" << "b";
        QTest::newRow("gone") << "zzz" << "";
        QTest::newRow("empty") << "" << "";
    }

    void storedSelectionComesBack()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        fixture.library.add("b", "Beta & Co");
        fixture.library.global->set("SelectedInstance", stored);
        MainWindow* window = fixture.open();
        QCOMPARE(window->selectedInstance() ? window->selectedInstance()->id() : QString(), selected);
        auto* picker = window->findChild<QComboBox*>("quorvaleProfilePicker");
        if (selected.isEmpty()) {
            QCOMPARE(picker->currentIndex(), -1);
            QVERIFY(!action(window, "actionLaunchInstance")->isEnabled());
        } else {
            QCOMPARE(picker->currentText(), QStringLiteral("Beta & Co"));
            QCOMPARE(action(window, "actionLaunchInstance")->isEnabled(), window->selectedInstance()->canLaunch());
        }
    }

    void selectingStoresTheId()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        fixture.library.add("b", "Beta");
        MainWindow* window = fixture.open();
        fixture.select("a");
        QCOMPARE(fixture.stored(), QStringLiteral("a"));
        // The picker moves the grid along.
        auto* picker = window->findChild<QComboBox*>("quorvaleProfilePicker");
        const int beta = picker->findText(QStringLiteral("Beta"));
        picker->setCurrentIndex(beta);
        emit picker->activated(beta);
        QCOMPARE(window->selectedInstance()->id(), QStringLiteral("b"));
        QCOMPARE(fixture.stored(), QStringLiteral("b"));
    }

    void launchAndKillFollowTheRunningState()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        // The slots themselves refuse, whatever the actions' states.
        window->on_actionLaunchInstance_triggered();
        QVERIFY(fixture.launched.isEmpty());  // nothing selected
        fixture.select("a");
        window->on_actionKillInstance_triggered();
        window->on_actionLaunchInstance_triggered();
        QCOMPARE(fixture.launched, QStringList{ "a" });
        window->selectedInstance()->setRunning(true);
        QVERIFY(!action(window, "actionLaunchInstance")->isEnabled());
        QVERIFY(action(window, "actionKillInstance")->isEnabled());
        window->on_actionLaunchInstance_triggered();
        window->on_actionKillInstance_triggered();
        QCOMPARE(fixture.launched, (QStringList{ "a", "kill a" }));
        window->selectedInstance()->setRunning(false);
        QVERIFY(!action(window, "actionKillInstance")->isEnabled());
        QCOMPARE(action(window, "actionLaunchInstance")->isEnabled(), window->selectedInstance()->canLaunch());
    }

    void deleteInstance_data()
    {
        QTest::addColumn<int>("shortcuts");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("linkedAnswer");
        QTest::addColumn<bool>("trashRefused");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("removed");
        QTest::newRow("no") << 0 << "no" << true << false << "" << false;
        QTest::newRow("linked no") << 0 << "yes" << false << false << "" << false;
        QTest::newRow("trashed") << 0 << "yes" << true << false << "" << true;
        QTest::newRow("one shortcut") << 1 << "yes" << true << false << " and its 1 registered shortcut(s)" << true;
        QTest::newRow("two shortcuts") << 2 << "yes" << true << false << " and its 2 registered shortcut(s)" << true;
        QTest::newRow("trash fails") << 0 << "yes" << true << true << "" << true;
    }

    void deleteInstance()
    {
        QFETCH(int, shortcuts);
        QFETCH(QString, answer);
        QFETCH(bool, linkedAnswer);
        QFETCH(bool, trashRefused);
        QFETCH(QString, suffix);
        QFETCH(bool, removed);
        HeldTrashPortal portal;
        portal.release();
        portal.setRefusing(trashRefused);
        Fixture fixture;
        fixture.linkedAnswer = linkedAnswer;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        QList<ShortcutEntry> entries;
        for (int i = 0; i < shortcuts; ++i) {
            fixtures::writeFile(fixture.library.dir.filePath(QString::number(i) + ".desktop"), "[Desktop Entry]\n");
            entries.append({ QString::number(i), fixture.library.dir.filePath(QString::number(i) + ".desktop"), ShortcutTarget::Other });
        }
        window->selectedInstance()->setShortcuts(entries);

        QString text;
        answerNextModal<QMessageBox>(window, [&](QMessageBox* box) {
            text = box->text();
            box->button(answer == "yes" ? QMessageBox::Yes : QMessageBox::No)->click();
        });
        action(window, "actionDeleteInstance")->trigger();
        QCOMPARE(text, QStringLiteral("You are about to delete \"Alpha\"%1.\nThis may be permanent and will completely delete the "
                                      "instance.\n\nAre you sure?")
                           .arg(suffix));
        if (!removed) {
            QCOMPARE(fixture.stored(), QStringLiteral("a"));
            QVERIFY(window->selectedInstance());
            QVERIFY(QDir(fixture.library.instanceRoot("a")).exists());
            return;
        }
        QCOMPARE(fixture.stored(), QString());
        QVERIFY(!window->selectedInstance());
        QTRY_VERIFY_WITH_TIMEOUT(!QDir(fixture.library.instanceRoot("a")).exists(), 20000);
        // Undo follows whether something sits in the trash.
        QTRY_COMPARE_WITH_TIMEOUT(action(window, "actionUndoTrashInstance")->isEnabled(), fixture.library.list->hasTrashedInstance(), 20000);
    }

    void runningInstanceIsNotDeleted()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        window->selectedInstance()->setRunning(true);
        QString title;
        answerNextModal<QMessageBox>(window, [&](QMessageBox* box) {
            title = box->windowTitle();
            box->accept();
        });
        action(window, "actionDeleteInstance")->trigger();
        QCOMPARE(title, QStringLiteral("Cannot Delete Running Instance"));
        QVERIFY(QDir(fixture.library.instanceRoot("a")).exists());
        window->selectedInstance()->setRunning(false);
    }

    void entriesNeedOpeners()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        for (const char* name : { "actionEditInstance", "actionCopyInstance", "actionExportInstance", "actionCreateInstanceShortcut",
                                  "actionAddInstance" })
            QVERIFY2(!action(window, name)->isEnabled(), name);
    }

    void entriesReachTheOpeners()
    {
        RecordingOpeners openers;
        WindowOpeners::Scoped scope(&openers);
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        for (const char* name : { "actionEditInstance", "actionCopyInstance", "actionExportInstance", "actionCreateInstanceShortcut",
                                  "actionAddInstance" })
            action(window, name)->trigger();
        QCOMPARE(openers.calls, (QStringList{ "window a ", "copy a", "export a", "shortcut a", "new   " }));
    }

    void folderActionOpensTheInstanceFolder()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        action(window, "actionViewSelectedInstFolder")->trigger();
        QVERIFY(fixture.opened.isEmpty());
        fixture.select("a");
        action(window, "actionViewSelectedInstFolder")->trigger();
        QCOMPARE(fixture.opened, QStringList{ window->selectedInstance()->instanceRoot() });
    }

    void navigationOrderAndHiddenButtons_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QStringList>("hidden");
        QTest::addColumn<QStringList>("firstRow");
        QTest::newRow("default") << QStringList() << QStringList() << QStringList{ "PLAY", "PROFILES", "EXPLORE", "MODS" };
        QTest::newRow("old names") << QStringList{ "INSTANCES", "MODS", "HOME" } << QStringList{ "EXPLORE" }
                                   << QStringList{ "PROFILES", "MODS", "PLAY", "SKINS" };
        QTest::newRow("unknown and case") << QStringList{ "NOPE", "boost", "BOOST" } << QStringList{ "play" }
                                          << QStringList{ "BOOST", "PLAY", "PROFILES", "EXPLORE" };
    }

    void navigationOrderAndHiddenButtons()
    {
        QFETCH(QStringList, order);
        QFETCH(QStringList, hidden);
        QFETCH(QStringList, firstRow);
        QTemporaryDir folder;
        SettingsStores stores(folder.path());
        SettingsStores::Scoped scope(&stores);
        SettingsObject* store = stores.store("Appearance");
        store->getOrRegisterSetting("sidebarOrder", QStringList());
        store->getOrRegisterSetting("sidebarHidden", QStringList());
        store->set("sidebarOrder", order);
        store->set("sidebarHidden", hidden);
        Fixture fixture;
        MainWindow* window = fixture.open();
        auto* grid = window->findChild<QFrame*>("quorvaleCommandGrid");
        auto* layout = qobject_cast<QGridLayout*>(grid->layout());
        QStringList row;
        for (int column = 0; column < 4; ++column)
            row << qobject_cast<QToolButton*>(layout->itemAtPosition(0, column)->widget())->text();
        QCOMPARE(row, firstRow);
        for (QToolButton* button : grid->findChildren<QToolButton*>("quorvaleRailButton"))
            QCOMPARE(button->isHidden(), hidden.contains(button->text()));
    }

    void pageButtonsSwitchPages()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        QToolButton* profiles = nullptr;
        QToolButton* play = nullptr;
        for (QToolButton* button : window->findChildren<QToolButton*>("quorvaleRailButton")) {
            if (button->text() == "PROFILES")
                profiles = button;
            if (button->text() == "PLAY")
                play = button;
        }
        QVERIFY(play->property("active").toBool());
        profiles->click();
        QCOMPARE(window->contentStack()->currentIndex(), 5);
        QVERIFY(profiles->property("active").toBool());
        QVERIFY(!play->property("active").toBool());
    }

    void newsWithoutFeedSaysSo()
    {
        QNetworkAccessManager network;
        Fixture fixture;
        fixture.network = &network;
        MainWindow* window = fixture.open();
        auto* button = window->findChild<QToolButton*>("newsButton");
        QTRY_COMPARE(button->text(), QStringLiteral("No news available."));
        QVERIFY(!button->isEnabled());
        QVERIFY(!action(window, "actionMoreNews")->isVisible());
    }

    void closeWritesGeometryAndState()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        QSignalSpy closing(window, &MainWindow::isClosing);
        window->close();
        QCOMPARE(closing.count(), 1);
        QVERIFY(!fixture.library.global->get("MainWindowGeometry").toString().isEmpty());
        QVERIFY(!fixture.library.global->get("MainWindowState").toString().isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
