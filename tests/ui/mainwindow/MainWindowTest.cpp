/*
 * Builds the main window over a throwaway instance library and checks what clicks, keys and menus
 * do to it. A test sets what the window is to be handed on a Fixture, then calls open(), which
 * turns those fields into services once; selecting and triggering come after. Requests that would
 * leave the window end up as strings in the fixture or in one of the Recording types, where blanks
 * and order count. Boxes are answered by DialogAnswers from the event loop, so most effects of a
 * question have to be awaited.
 */
#include "../instanceview/GridFixtures.h"
#include "support/AccountFixtures.h"
#include "support/FakeStudioChoosers.h"
#include "support/HeldTrashPortal.h"
#include "support/InstalledUiServices.h"
#include "support/DialogAnswers.h"
#include "instances/IconList.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "support/NestedLoop.h"
#include "support/TestEnv.h"
#include "support/WidgetLookup.h"
#include "appearance/AppearanceStudio.h"
#include "net/HttpMetaCache.h"
#include "instances/BaseInstance.h"
#include "core/settings/SettingsStores.h"
#include "core/settings/SettingsObject.h"
#include "ui/WindowOpeners.h"
#include "ui/widgets/WideBar.h"
#include "ui/themes/ITheme.h"
#include "instances/InstanceServices.h"
#include "ui/themes/ThemeManager.h"
#include "ui/instanceview/InstanceView.h"
#include "ui/instanceview/NoReturnTextEdit.h"
#include "instances/InstancePrompts.h"
#include "ui/AccessibleButton.h"
#include "shell/FeatureStudioOpener.h"
#include "shell/MainWindow.h"
#include "shell/ShellServices.h"
#include "FakeShellServices.h"
#include "auth/AccountList.h"
#include "core/KeptFiles.h"
#include "auth/MinecraftAccount.h"
#include "game/GameInstanceFactory.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/pages/instance/ServersPage.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QTimer>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>
#include <optional>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace mainwindowtest {

// Counts the openings of the download centre.
struct RecordingDownloads : DownloadCenterOpener {
    int opened = 0;
    void open(QWidget*) override { ++opened; }
};

// Openers that record what was asked of them.
struct RecordingOpeners : WindowOpeners {
    // One line per request: a verb, the id or address, and what was passed along. Empty arguments
    // still leave their blanks, so a plain request for a new instance reads "new" followed by
    // three of them, and expected lists have to keep those.
    QStringList calls;

    // The functions capture this, so an object must stay where it was built: a copy would go on
    // recording into the first one. The settings opener is not set here; a test that needs it
    // assigns its own.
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

// Counts the tool lists asked for.
struct RecordingStudio : Quorvale::FeatureStudioOpener {
    int shown = 0;
    void showFeatureStudio(QWidget*, MinecraftInstance*, bool) override { ++shown; }
    void runFeature(int, QWidget*, MinecraftInstance*) override {}
};

// A library on disk, its window and what the window asked of the launcher.
struct Fixture {
    GridLibrary library;
    // Ids in the order the window asked for them. A kill goes into the same list, as "kill" and
    // the id, so one comparison covers both kinds and their order.
    QStringList launched;
    QStringList opened;
    // The reply to the question about linked instances, given at once and without a box.
    bool linkedAnswer = true;
    QNetworkAccessManager* network = nullptr;
    // Used unless a test sets an address of its own. Nothing is expected to answer there, so a
    // load from it fails.
    QString feedUrl = QStringLiteral("http://127.0.0.1:9/feed.xml");
    AccountList* accounts = nullptr;
    ThemeManager* themes = nullptr;
    bool curseForge = false;
    // Game instances instead of listed ones.
    bool gameInstances = false;
    // With content tools: their calls, as "add <id or -> <source> <search>" and "optimize <id or ->".
    bool contentTools = false;
    // The instance tools are recorded here as well, as "studio", the id and the section.
    QStringList content;
    // Graphics presets asked for, as "<game folder> <preset>".
    QStringList presets;
    // Changes the handed services after they were taken from the installed ones.
    std::function<void(MainWindow::Services&)> handOver;
    // Skins and faces go to a folder of the test's own, not the working folder.
    QTemporaryDir shellData;
    FakeShellServices shell;
    // The last member, so it is destroyed first: the library, the settings and the shell services
    // it was given by pointer still exist while it goes.
    std::unique_ptr<MainWindow> window;

    // The settings are registered here and not in open(), because some tests write to them before
    // the window is built, as storedSelectionComesBack() does with the selected id. The text
    // settings start empty, which lets a test see that the window has written one.
    Fixture()
    {
        for (const char* key : { "SelectedInstance", "MainWindowGeometry", "MainWindowState", "LastUsedGroupForNewInstance" })
            library.global->registerSetting(key, QString());
        library.global->registerSetting("ShowGameTimeWithoutDays", false);
        library.global->registerSetting("MenuBarInsteadOfToolBar", false);
        library.global->registerSetting("StatusBarVisible", true);
        library.global->registerSetting("ToolbarsLocked", false);
    }

    // Loads the list, fills the services, lets handOver change them and builds the window, in that
    // order: the list must exist before its pointer is taken, and handOver must follow the
    // defaults it replaces. Fields copied here, such as accounts or feedUrl, have no effect when
    // changed afterwards; linkedAnswer is read when the question comes and still can be changed.
    // The functions capture this, so the fixture must not move while the window lives.
    MainWindow* open()
    {
        if (gameInstances) {
            // Built by hand on this path, because the factory has to be set before loadList()
            // makes the instances. The services' list pointer is set by hand too, as load() is not
            // called.
            library.list = std::make_unique<InstanceList>(library.global.get(), QStringList{ library.root() });
            library.list->setInstanceFactory(gameInstanceFactory());
            library.list->setGroupFilePathForTests(library.dir.filePath("instgroups.json"));
            library.list->loadList();
            library.services.list = library.list.get();
        } else {
            library.load();
        }
        MainWindow::Services services;
        services.settings = library.global.get();
        services.instances = library.list.get();
        services.network = network;
        services.newsFeedUrl = feedUrl;
        // Reports success without starting a game. Whether an instance counts as running is set by
        // the tests through setRunning().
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
        // Calls back before it returns, so a deletion goes on or stops in the same step as the
        // question.
        services.confirmLinkedInstances = [this](const QString&, QWidget*, const QString&, QObject*,
                                                 std::function<void(bool)> answer) { answer(linkedAnswer); };
        services.accounts = accounts;
        services.themes = themes;
        services.curseForge = curseForge;
        services.displayName = QStringLiteral("Quorvale Launcher");
        // Keeps the folder's name alone, since the full path runs through a temporary folder that
        // differs from run to run. The preset number follows after a blank.
        services.applyGraphicsPreset = [this](const QString& gameRoot, int preset, QString*) {
            presets << QStringLiteral("%1 %2").arg(QFileInfo(gameRoot).fileName()).arg(preset);
            return true;
        };
        // Without content tools these functions stay empty. hubCards() relies on that to see the
        // cards that need them switched off.
        if (contentTools) {
            // Null is a legal argument here: it means that no instance was selected, and is
            // written as "-".
            const auto id = [](BaseInstance* instance) { return instance ? instance->id() : QStringLiteral("-"); };
            services.addContent = [this, id](QWidget*, BaseInstance* instance, const QString& source, const QString& search) {
                content << QStringLiteral("add %1 %2 %3").arg(id(instance), source, search);
            };
            services.installOptimization = [this, id](QWidget*, BaseInstance* instance) { content << "optimize " + id(instance); };
            services.instanceTools = [this, id](QWidget*, BaseInstance* instance, const QString& section) {
                content << QStringLiteral("studio %1 %2").arg(id(instance), section);
            };
        }
        // Read on each open(), so a service that a test has scoped in before the call is the one
        // handed over.
        services.ui = installedUiServices();
        services.featureStudio = Quorvale::FeatureStudioOpener::installed();
        shell.data = shellData.path();
        // The fake shell writes to the fixture's own folder but borrows its account list from the
        // installed shell services, so those have to be in place before open().
        shell.accountList = Quorvale::ShellServices::get()->accounts();
        services.shell = &shell;
        // Runs after the defaults are in and before the window exists, which is the one point
        // where a replacement reaches the window.
        if (handOver)
            handOver(services);
        window = std::make_unique<MainWindow>(std::move(services));
        return window.get();
    }

    // Goes through the window, so open() has to come first.
    void select(const QString& id) { window->setSelectedInstanceById(id); }
    // Read from the settings and not from the window: this is what the next start would find.
    QString stored() const { return library.global->get("SelectedInstance").toString(); }
};

// Matches object names, not the texts a player sees. A name that no action below the window
// carries gives null.
QAction* action(MainWindow* window, const char* name)
{
    return window->findChild<QAction*>(QString::fromLatin1(name));
}

// A separator becomes "-", so one comparison covers the entries, their order and their grouping.
// Mnemonic ampersands are kept and have to appear in the expected texts.
QStringList texts(const QList<QAction*>& actions)
{
    QStringList result;
    for (QAction* entry : actions)
        result << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
    return result;
}

QPushButton* button(QWidget* window, const QString& text)
{
    return childWithText<QPushButton>(window, text);
}

// The object name limits the search to the navigation grid. By caption alone PLAY would be
// unclear, as the launch action has the same text.
QToolButton* railButton(QWidget* window, const QString& text)
{
    return childWithText<QToolButton>(window, text, QStringLiteral("quorvaleRailButton"));
}


// Answers every information or warning box of a call with OK and keeps its texts.
// Answers the instance questions at once, as the test set.
struct AnsweringInstancePrompts : InstancePrompts {
    bool yes = false;
    QStringList asked;
    // Calls back before it returns, so whatever hangs on the answer is done when the triggering
    // key press comes back; the rename test does not wait for it. The reply is the first member of
    // the answer, and the second stays false.
    void askYesNo(QWidget*, const YesNoQuestion& question, QObject*, std::function<void(YesNoAnswer)> answer) override
    {
        asked << question.text;
        answer({ yes, false });
    }
};

// Records the boxes as they open and closes each (they only tell).
struct BoxRecorder {
    DialogAnswers answers;

    // In the order the boxes opened, so that a test can compare a whole sequence.
    QStringList texts() const
    {
        QStringList out;
        for (const SeenDialog& box : answers.seen)
            out << box.text;
        return out;
    }
    QStringList titles() const { return answers.titles(); }
};

// Runs act on the next popup menu from inside its own loop (a tool button's
// menu runs one), then makes sure it is gone.
void answerNextPopup(QObject* context, std::function<void(QMenu*)> act)
{
    // Has to be set up before the click or key that opens the menu, because that call may not
    // return until the menu has closed. The timer belongs to context and goes with it if no popup
    // ever comes.
    auto* poll = new QTimer(context);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, act = std::move(act)] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Stopped before act runs: act may spin the event loop, and a timer still ticking would
        // call it a second time on the same menu. Deletion is deferred because this code runs
        // inside the timer's own signal.
        poll->stop();
        poll->deleteLater();
        act(menu);
        if (menu->isVisible())
            menu->close();
    });
    poll->start();
}

}  // namespace mainwindowtest

using namespace mainwindowtest;

class MainWindowTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    void initTestCase()
    {
        // Done once before the first window is built, so that files placed by the XDG data folder
        // land in a temporary one and not in that of the person running the tests.
        qputenv("XDG_DATA_HOME", m_home.filePath("share").toUtf8());
    }

    // A damaged accounts file is moved aside by the account list; the window
    // names it and where it went, not only "SELECT ACCOUNT", once it shows.
    // Notices that come later are told too.
    void keptFilesAreTold()
    {
        KeptFiles kept;
        // In place before the account list loads, so that the file set aside during the load is
        // reported to this object, which is handed to the window further down.
        KeptFiles::Scoped keptScope(&kept);
        QTemporaryDir data;
        const QString accountsPath = data.filePath("accounts.json");
        QFile damaged(accountsPath);
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        // Neither the array nor the object is closed, so the parser has to refuse the file.
        damaged.write("{\"formatVersion\": 3, \"accounts\": [");
        damaged.close();
        AccountList accounts;
        accounts.setListFilePath(accountsPath, true);
        QVERIFY(!accounts.loadList());

        DialogAnswers answers;
        answers.answers["Files kept aside"] = QMessageBox::Ok;
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        fixture.handOver = [&kept](MainWindow::Services& services) { services.keptFiles = &kept; };
        MainWindow* window = fixture.open();
        // Gives queued work a chance to run. A notice opened before show() would be seen by the
        // next check.
        QCoreApplication::processEvents();
        QVERIFY(answers.seen.isEmpty());  // not before the window is on screen
        window->show();
        QTRY_COMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].title, QStringLiteral("Files kept aside"));
        QCOMPARE(answers.seen[0].format, Qt::PlainText);
        auto* box = window->findChild<QMessageBox*>("keptFilesNotice");
        // A missing box gives an empty text, which the next check refuses, so the loop over the
        // labels is not reached with a null box.
        const QString told = box ? box->informativeText() : QString();
        QVERIFY2(told.contains(accountsPath), qPrintable(told));
        // File paths can contain characters that read as markup, so each label with text must be
        // set to plain text.
        for (const QLabel* label : box->findChildren<QLabel*>())
            QVERIFY(label->text().isEmpty() || label->textFormat() == Qt::PlainText);
        QVERIFY2(told.contains(data.filePath("accounts-old.json")), qPrintable(told));
        QVERIFY(QFileInfo::exists(data.filePath("accounts-old.json")));

        // The first notice has to be gone before the next report, so the second box counted is one
        // opened for that report and not the first one still standing.
        QTRY_VERIFY(!window->findChild<QMessageBox*>("keptFilesNotice"));
        KeptFiles::report({ data.filePath("instgroups.json"), data.filePath("instgroups.json.broken-1"), "Unreadable." });
        QTRY_COMPARE(answers.seen.size(), 2);
    }

    void noKeptFilesNoNotice()
    {
        KeptFiles kept;
        DialogAnswers answers;
        Fixture fixture;
        fixture.handOver = [&kept](MainWindow::Services& services) { services.keptFiles = &kept; };
        MainWindow* window = fixture.open();
        window->show();
        // Two rounds: work that the first round queues has run as well before the absence of a
        // notice is checked.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!window->findChild<QMessageBox*>("keptFilesNotice"));
    }

    void shellStartsOnHome()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        QCOMPARE(window->minimumSize(), QSize(1060, 700));
        QCOMPARE(window->findChild<QFrame*>("quorvaleMasthead")->height(), 68);
        // Page numbers are fixed positions: 0 is home and 5 the library panel. Other tests use the
        // same numbers, so a page inserted between them breaks those too.
        QCOMPARE(window->contentStack()->currentIndex(), 0);
        // The home page sits inside the window, not beside it.
        QVERIFY(!window->contentStack()->widget(0)->isWindow());
        QCOMPARE(window->contentStack()->count(), 6);
        QCOMPARE(window->contentStack()->widget(5)->objectName(), QStringLiteral("quorvaleLibraryPanel"));
        QVERIFY(window->findChild<QToolBar*>("instanceToolBar")->isHidden());
        // There is an instance, but none is selected, so there is nothing to launch.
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
        // Two keys delete. The list is compared in order, and Backspace comes first.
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
        // The stored id belongs to no instance of the library. It must select nothing rather than
        // fall back to some other instance.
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
        // Written before open(), since the window takes up the stored id while it is being built.
        fixture.library.global->set("SelectedInstance", stored);
        MainWindow* window = fixture.open();
        QCOMPARE(window->selectedInstance() ? window->selectedInstance()->id() : QString(), selected);
        auto* picker = window->findChild<QComboBox*>("quorvaleProfilePicker");
        if (selected.isEmpty()) {
            // -1 is how a combo box says that no entry is chosen. A picker showing the first name
            // here would suggest an instance that PLAY would not start.
            QCOMPARE(picker->currentIndex(), -1);
            QVERIFY(!action(window, "actionLaunchInstance")->isEnabled());
        } else {
            // The name holds an ampersand on purpose: the picker shows it once, as typed, neither
            // doubled nor swallowed as a mnemonic.
            QCOMPARE(picker->currentText(), QStringLiteral("Beta & Co"));
            QCOMPARE(action(window, "actionLaunchInstance")->isEnabled(), window->selectedInstance()->canLaunch());
        }
    }

    // A name longer than those listed at first show (the first instance's
    // default name, a rename) is shown whole, as the maximum width allows.
    void pickerFitsNamesGivenLater_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("first instance added") << "added";
        QTest::newRow("instance renamed") << "renamed";
    }
    void pickerFitsNamesGivenLater()
    {
        QFETCH(QString, change);
        Fixture fixture;
        // In the "added" row the library stays empty until the window is on screen, so the picker
        // is first laid out without any name to fit.
        if (change == "renamed")
            fixture.library.add("a", "a");
        MainWindow* window = fixture.open();
        window->resize(1400, 900);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto* picker = window->findChild<QComboBox*>("quorvaleProfilePicker");
        QVERIFY(picker->isVisible());
        const QString name = QStringLiteral("1.21.11 Fabric, the modded survival world");
        if (change == "renamed") {
            fixture.library.list->getInstanceById("a")->setName(name);
        } else {
            // Writes the instance to disk; the running list learns of it through the reload on the
            // next line.
            fixture.library.add("a", name);
            fixture.library.list->loadList();
        }
        fixture.select("a");
        QTRY_COMPARE(picker->currentText(), name);
        // What a picker sized from this name alone would take.
        QComboBox fitted;
        // Policy, font and icon size all enter into the size hint, so they are copied before
        // measuring. Without them the width of a different picker would be compared.
        fitted.setSizeAdjustPolicy(QComboBox::AdjustToContents);
        fitted.setFont(picker->font());
        fitted.setIconSize(picker->iconSize());
        fitted.addItem(picker->itemIcon(picker->currentIndex()), picker->currentText());
        // The picker's maximum caps the demand. If the name took 500 pixels and the maximum were
        // 400, a width of 400 would do.
        const int needed = qMin(fitted.sizeHint().width(), picker->maximumWidth());
        QTRY_VERIFY2(picker->width() >= needed, qPrintable(QStringLiteral("%1 < %2").arg(picker->width()).arg(needed)));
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
        // Qt sends activated() for a choice made by the user and not for setCurrentIndex(), so the
        // signal is emitted by hand on the next line.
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
        // Killing a stopped instance must be ignored, so the launch that follows is the one entry
        // in the list.
        window->on_actionKillInstance_triggered();
        window->on_actionLaunchInstance_triggered();
        QCOMPARE(fixture.launched, QStringList{ "a" });
        // The launch service merely records its call, so the running state is switched by hand.
        window->selectedInstance()->setRunning(true);
        QVERIFY(!action(window, "actionLaunchInstance")->isEnabled());
        QVERIFY(action(window, "actionKillInstance")->isEnabled());
        // While the instance runs the roles are reversed: launching adds nothing and killing is
        // passed on, which leaves two entries in all.
        window->on_actionLaunchInstance_triggered();
        window->on_actionKillInstance_triggered();
        QCOMPARE(fixture.launched, (QStringList{ "a", "kill a" }));
        window->selectedInstance()->setRunning(false);
        QVERIFY(!action(window, "actionKillInstance")->isEnabled());
        QCOMPARE(action(window, "actionLaunchInstance")->isEnabled(), window->selectedInstance()->canLaunch());
    }

    void deleteInstance_data()
    {
        // The suffix is the middle part of the question, empty without shortcuts. The last column
        // says whether the instance is gone at the end, not which button was pressed.
        QTest::addColumn<int>("shortcuts");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("linkedAnswer");
        QTest::addColumn<bool>("trashRefused");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("removed");
        QTest::newRow("no") << 0 << "no" << true << false << "" << false;
        // Yes in the box, but no to the linked instances question that follows. That second
        // refusal alone has to keep everything in place.
        QTest::newRow("linked no") << 0 << "yes" << false << false << "" << false;
        QTest::newRow("trashed") << 0 << "yes" << true << false << "" << true;
        QTest::newRow("one shortcut") << 1 << "yes" << true << false << " and its 1 registered shortcut(s)" << true;
        QTest::newRow("two shortcuts") << 2 << "yes" << true << false << " and its 2 registered shortcut(s)" << true;
        // When the trash refuses, the instance is removed all the same. Nothing need be in the
        // trash then, which is why Undo is compared with hasTrashedInstance() and not with a fixed
        // value.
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
        // Set before the window opens, so the deletion already meets a trash that accepts or
        // refuses as the row asks.
        portal.setRefusing(trashRefused);
        Fixture fixture;
        fixture.linkedAnswer = linkedAnswer;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        QList<ShortcutEntry> entries;
        // Each shortcut is a file on disk and an entry in the instance's list. The question has to
        // name their number, as in "its 2 registered shortcut(s)".
        for (int i = 0; i < shortcuts; ++i) {
            fixtures::writeFile(fixture.library.dir.filePath(QString::number(i) + ".desktop"), "[Desktop Entry]\n");
            entries.append({ QString::number(i), fixture.library.dir.filePath(QString::number(i) + ".desktop"), ShortcutTarget::Other });
        }
        window->selectedInstance()->setShortcuts(entries);

        DialogAnswers answers;
        answers.answers["Confirm Deletion"] = answer == "yes" ? QMessageBox::Yes : QMessageBox::No;
        // The question opens without holding up the window.
        QVERIFY(!spinsEventLoop([window] { action(window, "actionDeleteInstance")->trigger(); }));
        QTRY_COMPARE(answers.seen.size(), 1);
        // The answer's effect comes from the event loop, after the box closed.
        QTRY_VERIFY(!answers.openedDialogs.value(0));
        const QString text = answers.seen[0].text;
        QCOMPARE(text, QStringLiteral("You are about to delete \"Alpha\"%1.\nThis may be permanent and will completely delete the "
                                      "instance.\n\nAre you sure?")
                           .arg(suffix));
        // After a no, the selection, its stored id and the folder all have to be as they were.
        if (!removed) {
            QCOMPARE(fixture.stored(), QStringLiteral("a"));
            QVERIFY(window->selectedInstance());
            QVERIFY(QDir(fixture.library.instanceRoot("a")).exists());
            return;
        }
        // The selection and its stored id are cleared by the time the box has gone, so they are
        // compared directly. Removing the folder can take longer and gets a wait of its own.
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
        DialogAnswers answers;
        // trigger() does nothing on a disabled action, so delete has to stay enabled for a running
        // instance. The refusal comes as a box that gives the reason.
        action(window, "actionDeleteInstance")->trigger();
        QTRY_COMPARE(answers.titles(), QStringList{ QStringLiteral("Cannot Delete Running Instance") });
        QVERIFY(QDir(fixture.library.instanceRoot("a")).exists());
        window->selectedInstance()->setRunning(false);
    }

    void entriesNeedOpeners()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        // No window openers are installed in this test. Even with an instance selected these
        // commands have nothing to call and must be off.
        for (const char* name : { "actionEditInstance", "actionCopyInstance", "actionExportInstance", "actionCreateInstanceShortcut",
                                  "actionAddInstance" })
            QVERIFY2(!action(window, name)->isEnabled(), name);
    }

    // The actions reach the commands through the window's slots of their
    // names, once each, and calling the slots does the same.
    void entriesReachTheOpeners_data()
    {
        QTest::addColumn<bool>("bySlot");
        QTest::newRow("actions") << false;
        QTest::newRow("window's slots") << true;
    }
    void entriesReachTheOpeners()
    {
        QFETCH(bool, bySlot);
        RecordingOpeners openers;
        WindowOpeners::Scoped scope(&openers);
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        if (bySlot) {
            window->on_actionEditInstance_triggered();
            window->on_actionCopyInstance_triggered();
            window->on_actionExportInstance_triggered();
            window->on_actionCreateInstanceShortcut_triggered();
            window->on_actionAddInstance_triggered();
        } else {
            // The same order as the slots above, because one expected list serves both rows.
            for (const char* name : { "actionEditInstance", "actionCopyInstance", "actionExportInstance",
                                      "actionCreateInstanceShortcut", "actionAddInstance" })
                action(window, name)->trigger();
        }
        // A listed instance cannot be edited: a box says so instead of a window.
        QCOMPARE(openers.calls, (QStringList{ "copy a", "export a", "shortcut a", "new   " }));
        // Five commands ran and four were recorded. The fifth, edit, has to show as a box among
        // the window's children, and the title tells it from others.
        bool refused = false;
        for (QMessageBox* box : window->findChildren<QMessageBox*>())
            refused = refused || box->windowTitle() == QStringLiteral("Instance not editable");
        QVERIFY(refused);

    }

    // The accounts action opens the settings at their accounts page, once.
    void accountsOpenTheSettingsPage()
    {
        RecordingOpeners openers;
        QStringList pages;
        // RecordingOpeners leaves this opener unset, so the test supplies one that keeps the page
        // name.
        openers.settings = [&pages](QWidget*, const QString& page) { pages << page; };
        WindowOpeners::Scoped scope(&openers);
        Fixture fixture;
        MainWindow* window = fixture.open();
        action(window, "actionManageAccounts")->trigger();
        QCOMPARE(pages, QStringList{ "accounts" });
        // The slot adds a second entry. Two in all shows that the action before it opened the page
        // once and not twice.
        window->on_actionManageAccounts_triggered();
        QCOMPARE(pages, (QStringList{ "accounts", "accounts" }));
    }

    // A folder that appeared on disk joins the list on a refresh.
    void refreshFindsNewFolders()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        // Written behind the list's back, so the count stays at 1 until the refresh reads the disk
        // again.
        fixture.library.add("b", "Beta");
        QCOMPARE(fixture.library.list->count(), 1);
        window->refreshInstances();
        QCOMPARE(fixture.library.list->count(), 2);
    }

    void handedServicesAreTheOnesUsed_data()
    {
        QTest::addColumn<QString>("service");
        QTest::newRow("window openers") << "openers";
        QTest::newRow("download centre") << "downloads";
        QTest::newRow("feature studio") << "studio";
        QTest::newRow("settings stores") << "stores";
        QTest::newRow("appearance studio choosers") << "choosers";
    }

    // The window works with what it was handed, not with what happens to be
    // installed: a second, installed service of each kind is never reached.
    void handedServicesAreTheOnesUsed()
    {
        QFETCH(QString, service);
        RecordingOpeners handedOpeners, installedOpeners;
        WindowOpeners::Scoped openersScope(&installedOpeners);
        RecordingDownloads handedDownloads, installedDownloads;
        DownloadCenterOpener::Scoped downloadsScope(&installedDownloads);
        RecordingStudio handedStudio, installedStudio;
        Quorvale::FeatureStudioOpener::Scoped studioScope(&installedStudio);
        QTemporaryDir handedFolder, installedFolder;
        SettingsStores handedStores(handedFolder.path()), installedStores(installedFolder.path());
        SettingsStores::Scoped storesScope(&installedStores);
        FakeStudioChoosers handedChoosers, installedChoosers;
        Quorvale::Appearance::StudioChoosers::Scoped choosersScope(&installedChoosers);
        // The setting is registered in both stores, as a value is about to be set in each.
        for (SettingsStores* stores : { &handedStores, &installedStores })
            stores->store("Appearance")->getOrRegisterSetting("sidebarHidden", QStringList());
        // The stores hide different buttons, so the grid tells which one was read: SERVERS hidden
        // and BOOST shown means the handed store.
        handedStores.store("Appearance")->set("sidebarHidden", QStringList{ "SERVERS" });
        installedStores.store("Appearance")->set("sidebarHidden", QStringList{ "BOOST" });

        Fixture fixture;
        fixture.library.add("a", "Alpha");
        // Called inside open() after the installed services were filled in, so these assignments
        // replace them.
        fixture.handOver = [&](MainWindow::Services& services) {
            services.ui.openers = &handedOpeners;
            services.ui.downloadCenter = &handedDownloads;
            services.ui.stores = &handedStores;
            services.featureStudio = &handedStudio;
            services.ui.appearanceChoosers = &handedChoosers;
        };
        MainWindow* window = fixture.open();
        fixture.select("a");
        if (service == "openers") {
            action(window, "actionCopyInstance")->trigger();
            action(window, "actionAddInstance")->trigger();
            QCOMPARE(handedOpeners.calls, (QStringList{ "copy a", "new   " }));
            QVERIFY(installedOpeners.calls.isEmpty());
        } else if (service == "downloads") {
            railButton(window, "DOWNLOADS")->click();
            QCOMPARE(handedDownloads.opened, 1);
            QCOMPARE(installedDownloads.opened, 0);
        } else if (service == "studio") {
            action(window, "actionFeatureStudio")->trigger();
            QCOMPARE(handedStudio.shown, 1);
            QCOMPARE(installedStudio.shown, 0);
        } else if (service == "choosers") {
            // Looked up by its accessible name, since the helpers above go by visible text.
            QAbstractButton* masthead = nullptr;
            for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
                if (button->accessibleName() == QLatin1String("Appearance studio"))
                    masthead = button;
            }
            QVERIFY(masthead);
            // The studio opens over the window and the click returns.
            masthead->click();
            auto* studio = window->findChild<Quorvale::Appearance::AppearanceStudio*>();
            QVERIFY(studio && studio->isVisible());
            // Asking for a colour goes through the chooser under test, which records the title of
            // its question. The studio is then dismissed with reject().
            studio->chooseColor(QStringLiteral("accent"));
            studio->reject();
            QCOMPARE(handedChoosers.asked, QStringList{ QStringLiteral("Choose accent") });
            QVERIFY(installedChoosers.asked.isEmpty());
        } else {
            QVERIFY(railButton(window, "SERVERS")->isHidden());
            QVERIFY(!railButton(window, "BOOST")->isHidden());
        }
    }

    void folderActionOpensTheInstanceFolder()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        // With nothing selected the action must pass on no path at all, not even an empty one.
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
        // The default order also supplies whatever a stored order leaves out, as the two rows
        // below show.
        QTest::newRow("default") << QStringList() << QStringList() << QStringList{ "PLAY", "PROFILES", "EXPLORE", "MODS" };
        // INSTANCES is taken as PROFILES and HOME as PLAY. Buttons not named follow in their
        // default order, and the hidden EXPLORE leaves no gap, so SKINS moves up to the fourth
        // cell.
        QTest::newRow("old names") << QStringList{ "INSTANCES", "MODS", "HOME" } << QStringList{ "EXPLORE" }
                                   << QStringList{ "PROFILES", "MODS", "PLAY", "SKINS" };
        // NOPE is skipped, and the two spellings of BOOST give one button. Hiding goes by exact
        // case: "play" hides nothing, so PLAY still takes the second cell.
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
        // Stored before open(), because the grid is laid out while the window is built.
        store->set("sidebarOrder", order);
        store->set("sidebarHidden", hidden);
        Fixture fixture;
        MainWindow* window = fixture.open();
        auto* grid = window->findChild<QFrame*>("quorvaleCommandGrid");
        auto* layout = qobject_cast<QGridLayout*>(grid->layout());
        QStringList row;
        // Read cell by cell from the layout, as the order of child widgets need not be the order
        // on screen.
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
        // The mark of the shown page is the dynamic property "active". It has to move from PLAY to
        // PROFILES together with the page, so both buttons are checked after the click.
        QVERIFY(play->property("active").toBool());
        profiles->click();
        QCOMPARE(window->contentStack()->currentIndex(), 5);
        QVERIFY(profiles->property("active").toBool());
        QVERIFY(!play->property("active").toBool());
    }

    // The icon-only way to the instances page says where it leads in the
    // page's own words, for screen readers and the status of the tool tip.
    void profilesButtonNamesTheInstancesPage()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        QToolButton* profiles = railButton(window, "PROFILES");
        QVERIFY(profiles);
        QCOMPARE(profiles->accessibleName(), QString("PROFILES"));
        QCOMPARE(profiles->accessibleDescription(), QString("Your instances"));
        QCOMPARE(profiles->statusTip(), QString("Your instances"));
    }

    void downloadsOpenTheDownloadCentre_data()
    {
        QTest::addColumn<bool>("installed");
        QTest::newRow("download centre installed") << true;
        QTest::newRow("none installed") << false;
    }

    // The rail button and Ctrl+J open the download centre; without one both are off.
    void downloadsOpenTheDownloadCentre()
    {
        QFETCH(bool, installed);
        RecordingDownloads downloads;
        // Optional, so that the "none installed" row has no download centre in place when open()
        // collects the services.
        std::optional<DownloadCenterOpener::Scoped> scope;
        if (installed)
            scope.emplace(&downloads);
        Fixture fixture;
        MainWindow* window = fixture.open();
        QToolButton* rail = railButton(window, "DOWNLOADS");
        QCOMPARE(rail->isEnabled(), installed);
        // click() is ignored by a disabled button, so the count stays at 0 where no centre is
        // installed.
        rail->click();
        QCOMPARE(downloads.opened, installed ? 1 : 0);
        window->show();
        // Shortcuts are delivered to an active window, so the key press has to wait until this one
        // is.
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_J, Qt::ControlModifier);
        QCOMPARE(downloads.opened, installed ? 2 : 0);
    }

    // SERVERS shows the selected instance's servers in the content stack,
    // one screen at a time, built anew on every visit.
    void serversScreenOfTheSelectedInstance()
    {
        Fixture fixture;
        // The servers page is made for a game instance, so the list is built with the game
        // instance factory.
        fixture.gameInstances = true;
        fixture.library.add("a", "Alpha & <b>Co</b>");
        MainWindow* window = fixture.open();
        QStackedWidget* stack = window->contentStack();
        QToolButton* servers = railButton(window, "SERVERS");
        QVERIFY(servers->isEnabled());
        // Without a selection the click must neither add a screen nor leave the home page.
        servers->click();
        QCOMPARE(stack->count(), 6);
        QCOMPARE(stack->currentIndex(), 0);

        fixture.select("a");
        servers->click();
        // Held by QPointer because the second click replaces this screen. The pointer turns null
        // when the old screen is deleted, which may be after the click and is awaited further
        // down.
        QPointer<QWidget> first = stack->currentWidget();
        servers->click();
        // Six fixed pages and one servers screen. A count of 8 would mean that visits pile up.
        QCOMPARE(stack->count(), 7);
        QPointer<QWidget> screen = stack->currentWidget();
        QVERIFY(screen != first);
        QCOMPARE(screen->objectName(), QStringLiteral("quorvaleServersScreen"));
        auto* title = screen->findChild<QLabel*>("quorvaleSummaryTitle");
        // The name contains an ampersand and tags, which the title has to show as typed.
        QCOMPARE(title->text(), QStringLiteral("SERVERS / Alpha & <b>Co</b>"));
        QCOMPARE(title->textFormat(), Qt::PlainText);
        auto* page = screen->findChild<ServersPage*>();
        QVERIFY(page);
        QVERIFY(!page->isWindow());
        QVERIFY(page->isCurrent);
        // The page buttons keep their marks.
        QVERIFY(railButton(window, "PLAY")->property("active").toBool());
        QTRY_VERIFY(!first);

        // Going to another page and back has to give a fresh screen as well, with the count still
        // at 7 and the earlier screen deleted.
        railButton(window, "PROFILES")->click();
        QCOMPARE(stack->currentIndex(), 5);
        servers->click();
        QCOMPARE(stack->count(), 7);
        QCOMPARE(stack->currentWidget()->objectName(), QStringLiteral("quorvaleServersScreen"));
        QTRY_VERIFY(!screen);
    }

    void newsWithoutFeedSaysSo()
    {
        // With a manager set the window tries the fixture's default address, where the load fails,
        // and the button has to settle on its fallback text. It is declared before the fixture and
        // so outlives the window that uses it.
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
        // Both settings are registered as empty strings by the fixture, so any text found in them
        // was written on closing.
        QVERIFY(!fixture.library.global->get("MainWindowGeometry").toString().isEmpty());
        QVERIFY(!fixture.library.global->get("MainWindowState").toString().isEmpty());
    }

    void formHasEveryCommand()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        const QStringList names = {
            "actionMoreNews", "actionCAT", "actionToggleStatusBar", "actionLockToolbars", "actionUndoTrashInstance", "actionAddInstance",
            "actionCheckUpdate", "actionSettings", "actionManageSkins", "actionManageAccounts", "actionLaunchInstance",
            "actionKillInstance", "actionRenameInstance", "actionChangeInstGroup", "actionChangeInstIcon", "actionEditInstance",
            "actionViewSelectedInstFolder", "actionDeleteInstance", "actionCopyInstance", "actionExportInstance",
            "actionExportInstanceZip", "actionExportInstanceMrPack", "actionExportInstanceFlamePack", "actionCreateInstanceShortcut",
            "actionNoAccountsAdded", "actionNoDefaultAccount", "actionCloseWindow", "actionViewInstanceFolder",
            "actionViewLauncherRootFolder", "actionViewCentralModsFolder", "actionViewSkinsFolder", "actionViewIconsFolder",
            "actionViewLogsFolder", "actionChangeTheme", "actionReportBug", "actionDISCORD", "actionMATRIX", "actionREDDIT",
            "actionAbout", "actionClearMetadata", "actionViewLog", "actionAddToPATH", "actionFoldersButton", "actionHelpButton",
            "actionAccountsButton", "actionOpenWiki", "actionViewWidgetThemeFolder", "actionViewIconThemeFolder",
            "actionViewCatPackFolder", "actionViewJavaFolder",
        };
        // Guards the list itself: a name dropped from it by accident would otherwise go unnoticed.
        QCOMPARE(names.size(), 50);
        for (const QString& name : names) {
            QAction* found = window->findChild<QAction*>(name);
            QVERIFY2(found, qPrintable(name));
            // On the window, so its shortcut works with the menu bar hidden.
            QVERIFY2(window->actions().contains(found), qPrintable(name));
        }
        const auto menu = [window](const char* name) { return window->findChild<QMenu*>(QString::fromLatin1(name)); };
        // The ampersands mark the access keys, so the comparison fixes those along with the order
        // of the menus.
        QCOMPARE(texts(window->menuBar()->actions()), (QStringList{ "&File", "&Edit", "&View", "F&olders", "&Accounts", "&Help" }));
        QCOMPARE(texts(menu("fileMenu")->actions()),
                 (QStringList{ "Add Instanc&e...", "-", "PLAY", "&Kill", "-", "&Edit...", "&Change Group...", "&Folder", "E&xport...",
                               "Cop&y...", "Dele&te", "Create Shortcut", "-", "Setti&ngs...", "Close &Window" }));
        QCOMPARE(texts(menu("foldersMenu")->actions()),
                 (QStringList{ "Launcher &Data", "Launcher &Logs", "-", "I&nstances", "Instance &Icons", "&Mods (Quick Access)",
                               "&Auto Downloaded Java", "&Skins", "-", "&Widget Themes", "I&con Themes" }));
        // mid(9) leaves out the first nine entries, so the comparison covers the end of the menu
        // and no more.
        QCOMPARE(texts(menu("helpMenu")->actions()).mid(9),
                 (QStringList{ "More News...", "&Update...", "Quorvale Launcher &Wiki", "&About Quorvale Launcher" }));
        QCOMPARE(action(window, "actionAddToPATH")->toolTip(), QStringLiteral("Install a Quorvale Launcher symlink to /usr/local/bin"));
        QVERIFY(!menu("accountsMenu")->toolTipsVisible());
        for (const char* name : { "fileMenu", "editMenu", "viewMenu", "foldersMenu", "helpMenu" })
            QVERIFY2(menu(name)->toolTipsVisible(), name);
        QCOMPARE(action(window, "actionChangeInstGroup")->shortcut(), QKeySequence(QStringLiteral("Ctrl+G")));
        QCOMPARE(action(window, "actionEditInstance")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        QCOMPARE(action(window, "actionCopyInstance")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));
        QCOMPARE(action(window, "actionNoDefaultAccount")->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));
        QCOMPARE(action(window, "actionUndoTrashInstance")->shortcut(), QKeySequence(QKeySequence::Undo));
        QVERIFY(!action(window, "actionUndoTrashInstance")->isEnabled());
        // A language change translates "PLAY" again, not the form's "&Launch".
        QEvent change(QEvent::LanguageChange);
        // sendEvent() delivers before it returns, so the new text can be read straight away.
        QApplication::sendEvent(window, &change);
        QCOMPARE(action(window, "actionLaunchInstance")->text(), QStringLiteral("PLAY"));
    }

    // With the menu bar hidden, the keys still reach the window's commands.
    void shortcutsWorkWithoutMenuBar()
    {
        RecordingOpeners openers;
        WindowOpeners::Scoped scope(&openers);
        Fixture fixture;
        // Ctrl+B further down leads to the instance tools, which are handed to the window with the
        // content tools.
        fixture.contentTools = true;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(!window->menuBar()->isVisible());
        QTest::keyClick(window, Qt::Key_D, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(openers.calls, (QStringList{ "copy a", "new   " }));
        // The tools are asked for with an empty section, so the recorded line ends in a blank.
        QTest::keyClick(window, Qt::Key_B, Qt::ControlModifier);
        QCOMPARE(fixture.content, QStringList{ "studio a " });
        // Alt shows the menu bar and hides it again.
        QTest::keyRelease(window, Qt::Key_Alt);
        QVERIFY(window->menuBar()->isVisible());
        QTest::keyRelease(window, Qt::Key_Alt);
        QVERIFY(!window->menuBar()->isVisible());
    }

    void instanceToolBarDocksAtTheBottom()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        window->show();
        auto* bar = window->findChild<QToolBar*>("instanceToolBar");
        QVERIFY(bar->isHidden());
        QVERIFY(window->findChild<QMenu*>("viewMenu")->actions().contains(bar->toggleViewAction()));
        // The View menu holds the tool bar's own toggle action, so triggering it here is the same
        // as choosing it in the menu.
        bar->toggleViewAction()->trigger();
        QVERIFY(bar->isVisible());
        QCOMPARE(window->toolBarArea(bar), Qt::BottomToolBarArea);
        QVERIFY(!bar->isWindow());
        // The MORE menu holds the rest of the instance commands.
        QMenu* more = nullptr;
        // MORE is a popup-only entry marked by a dynamic property, and its menu hangs on the
        // entry's source action. The static_cast checks nothing: it holds as long as the form
        // makes instanceToolBar a WideBar.
        for (const WideBar::BarEntry& entry : static_cast<WideBar*>(bar)->barEntries())
            if (entry.sourceAction && entry.sourceAction->property("quorvalePopupOnly").toBool())
                more = entry.sourceAction->menu();
        QVERIFY(more);
        QCOMPARE(texts(more->actions()),
                 (QStringList{ "Rename", "Change Icon", "&Change Group...", "&Folder", "E&xport...", "Cop&y...", "Dele&te",
                               "Create Shortcut", "-", "Launch options", "-", "Instance studio / backups / benchmarks" }));
    }

    void gamescopeAddsCloseWindow_data()
    {
        QTest::addColumn<QByteArray>("desktop");
        QTest::addColumn<bool>("added");
        QTest::newRow("gamescope") << QByteArray("gamescope") << true;
        // The name has to match exactly. Neither another case nor a longer value that begins with
        // it adds the action.
        QTest::newRow("other case") << QByteArray("Gamescope") << false;
        QTest::newRow("longer") << QByteArray("gamescope:KDE") << false;
    }

    void gamescopeAddsCloseWindow()
    {
        QFETCH(QByteArray, desktop);
        QFETCH(bool, added);
        const QByteArray before = qgetenv("XDG_CURRENT_DESKTOP");
        // The window reads the variable while it is being built, so it is set just before open().
        // It is put back before the check, because a failing check leaves the function at once.
        qputenv("XDG_CURRENT_DESKTOP", desktop);
        Fixture fixture;
        MainWindow* window = fixture.open();
        qputenv("XDG_CURRENT_DESKTOP", before);
        QCOMPARE(window->findChild<QToolBar*>("mainToolBar")->actions().contains(action(window, "actionCloseWindow")), added);
    }

    void accountsMenu_data()
    {
        // labels holds, in this order, the profile name, the profile status, the line in the home
        // dock and the text of the accounts button. A default row of -1 means that no default
        // account is set.
        QTest::addColumn<int>("microsoftCount");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<int>("defaultRow");
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("none") << 0 << false << -1 << false
                              << QStringList{ "SELECT ACCOUNT", "SELECT AN ACCOUNT  •  FABRIC 1.21.11", "No account selected", "Accounts" };
        // The ampersand is doubled in the button's text alone, where a single one would become a
        // mnemonic. The labels show the name as it is.
        QTest::newRow("offline default") << 0 << true << 0 << false
                                         << QStringList{ "Local & Co", "LOCAL PROFILE  •  FABRIC 1.21.11", "Local & Co  •  LOCAL",
                                                         "Local && Co" };
        // Ten accounts go one beyond the nine number keys, and a default in row 3 tells it apart
        // from a mere first entry.
        QTest::newRow("ten, microsoft default") << 10 << false << 3 << false
                                                << QStringList{ "Player3", "MICROSOFT PROFILE  •  FABRIC 1.21.11",
                                                                "Player3  •  MICROSOFT", "Player3" };
        QTest::newRow("in use") << 1 << false << 0 << true
                                << QStringList{ "Player0", "MICROSOFT PROFILE  •  FABRIC 1.21.11", "Player0  •  MICROSOFT",
                                                "Player0 (in use)" };
    }

    void accountsMenu()
    {
        QFETCH(int, microsoftCount);
        QFETCH(bool, offline);
        QFETCH(int, defaultRow);
        QFETCH(bool, inUse);
        QFETCH(QStringList, labels);
        AccountList accounts;
        // Rows follow the order of adding, so Player0 sits in row 0 and a default row of 3 means
        // Player3.
        for (int i = 0; i < microsoftCount; ++i)
            accounts.addAccount(fixtures::microsoftAccount(QStringLiteral("Player%1").arg(i)));
        if (offline)
            accounts.addAccount(MinecraftAccount::createOffline(QStringLiteral("Local & Co")));
        if (defaultRow >= 0)
            accounts.setDefaultAccount(accounts.at(defaultRow));
        // Declared after the accounts, so the lock is let go before the account it holds is
        // destroyed. Without a lock the pointer stays null.
        std::unique_ptr<UseLock> use;
        if (inUse)
            use = std::make_unique<UseLock>(accounts.at(0).get());
        Fixture fixture;
        fixture.accounts = &accounts;
        MainWindow* window = fixture.open();
        QCOMPARE(window->findChild<QLabel*>("quorvaleProfileName")->text(), labels.at(0));
        QCOMPARE(window->findChild<QLabel*>("quorvaleProfileStatus")->text(), labels.at(1));
        QCOMPARE(window->homeDock()->findChild<QLabel*>("quorvalePanelSelected")->text(), labels.at(2));
        QCOMPARE(action(window, "actionAccountsButton")->text(), labels.at(3));
        // Skins need a Microsoft account as the default. No row mixes the two kinds of account, so
        // having both a Microsoft account and a default is the same condition here.
        QCOMPARE(action(window, "actionManageSkins")->isEnabled(), microsoftCount > 0 && defaultRow >= 0);

        auto* menu = window->findChild<QMenu*>("accountsMenu");
        const QList<QAction*> entries = menu->actions();
        const int count = accounts.count();
        if (count == 0) {
            QCOMPARE(entries.first(), action(window, "actionNoAccountsAdded"));
            QVERIFY(!entries.first()->isEnabled());
        }
        for (int row = 0; row < count; ++row) {
            // Each account entry carries its row as data. Names are no key, as two accounts could
            // share one.
            QCOMPARE(entries.at(row)->data(), QVariant(row));
            QCOMPARE(entries.at(row)->isChecked(), row == defaultRow);
            // The icon hides the check mark: the default reads bold, and no
            // account looks like "No Default Account".
            QCOMPARE(entries.at(row)->font().bold(), row == defaultRow);
            QVERIFY(entries.at(row)->icon().name() != QStringLiteral("noaccount"));
            // Ctrl+1 to Ctrl+9; the tenth has none.
            QCOMPARE(entries.at(row)->shortcut(),
                     row < 9 ? QKeySequence(QStringLiteral("Ctrl+%1").arg(row + 1)) : QKeySequence());
        }
        QCOMPARE(action(window, "actionNoDefaultAccount")->isChecked(), defaultRow < 0);
        // Five fixed entries end the menu however many accounts come before them, so they are
        // counted from the back.
        QCOMPARE(texts(entries.mid(entries.size() - 5)),
                 (QStringList{ "-", "No Default Account", "-", "Manage &Skins...", "&Manage Accounts..." }));
        QCOMPARE(texts(action(window, "actionAccountsButton")->menu()->actions()), texts(entries));

        // No default account clears every account label.
        action(window, "actionNoDefaultAccount")->trigger();
        QVERIFY(!accounts.defaultAccount());
        QCOMPARE(window->findChild<QLabel*>("quorvaleProfileName")->text(), QStringLiteral("SELECT ACCOUNT"));
        QCOMPARE(window->findChild<QFrame*>("quorvaleSkinStage")->findChild<QLabel*>("quorvaleHubTitle")->text(),
                 QStringLiteral("No account selected"));
        QCOMPARE(window->homeDock()->findChild<QLabel*>("quorvalePanelSelected")->text(), QStringLiteral("No account selected"));
        QCOMPARE(action(window, "actionAccountsButton")->text(), QStringLiteral("Accounts"));
        if (count > 0) {
            // actions() is read again, because the menu may have been rebuilt when the default
            // changed, and the pointers in entries could then be stale.
            menu->actions().at(count - 1)->trigger();
            QCOMPARE(accounts.defaultAccount(), accounts.at(count - 1));
        }
    }

    void hubCards_data()
    {
        QTest::addColumn<bool>("curseForge");
        QTest::addColumn<bool>("tools");
        QTest::newRow("with key and tools") << true << true;
        QTest::newRow("without key, with tools") << false << true;
        QTest::newRow("with key, without tools") << true << false;
    }

    void hubCards()
    {
        QFETCH(bool, curseForge);
        QFETCH(bool, tools);
        RecordingOpeners openers;
        WindowOpeners::Scoped scope(&openers);
        Fixture fixture;
        fixture.curseForge = curseForge;
        fixture.contentTools = tools;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        // This card opens the new-instance window, so it depends on the CurseForge key alone and
        // not on the content tools.
        QCOMPARE(button(window, "EXPLORE CURSEFORGE")->isEnabled(), curseForge);
        // The content cards need the content tools; CurseForge also its key.
        QCOMPARE(button(window, "BROWSE CURSEFORGE")->isEnabled(), tools && curseForge);
        for (const char* card : { "BROWSE MODRINTH", "IMPORT LOCAL MODS", "INSTALL OPTIMIZATION MODS" })
            QVERIFY2(button(window, card)->isEnabled() == tools, card);
        // Without a selection the tools get no instance and check that themselves.
        button(window, "BROWSE MODRINTH")->click();
        button(window, "INSTALL OPTIMIZATION MODS")->click();
        button(window, "EXPLORE MODRINTH")->click();
        button(window, "IMPORT PACK")->click();
        // Exploring and importing go to the new-instance opener with a page name, with or without
        // content tools.
        QCOMPARE(openers.calls, (QStringList{ "new   modrinth", "new   import" }));

        BoxRecorder boxes;
        // Both cards answer with a box while nothing is selected. The first box is awaited before
        // the second click, which fixes the order of the two texts.
        button(window, "MANAGE MODS")->click();
        QTRY_COMPARE(boxes.texts().size(), 1);
        button(window, "BROWSE MODS")->click();
        QTRY_COMPARE(boxes.texts(),
                 (QStringList{ "Choose a Fabric instance on the Instances screen first.", "Choose an instance first." }));
        fixture.select("a");
        openers.calls.clear();
        button(window, "SHADER PACKS")->click();
        QCOMPARE(openers.calls, QStringList{ "window a shaderpacks" });
        // A disabled card ignores click(), so rows without tools or without the key record nothing
        // for it.
        for (const char* card : { "BROWSE MODRINTH", "BROWSE CURSEFORGE", "IMPORT LOCAL MODS", "INSTALL OPTIMIZATION MODS" })
            button(window, card)->click();
        // Entries with "-" come from the clicks made before an instance was selected, those with
        // "a" from the clicks after. With both tools and key that makes six. The blank at the end
        // of an "add" entry is the empty search text.
        QStringList expected;
        if (tools) {
            expected = QStringList{ "add - modrinth ", "optimize -", "add a modrinth " };
            if (curseForge)
                expected << "add a curseforge ";
            expected << "add a local " << "optimize a";
        }
        QCOMPARE(fixture.content, expected);
        // The hint line follows the selection.
        bool hint = false;
        // The object name may be shared by several labels, so the loop accepts any one of them
        // that has the expected text.
        for (QLabel* label : window->findChildren<QLabel*>("quorvaleHubEyebrow"))
            hint = hint || label->text() == "SELECTED INSTANCE  /  Alpha";
        QVERIFY(hint);
    }

    void fpsPresets_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("applied");
        QTest::newRow("none selected") << "none" << "Select a stopped instance first." << false;
        QTest::newRow("running") << "running" << "Select a stopped instance first." << false;
        QTest::newRow("stopped")
            << "stopped" << "Graphics settings saved. Restart Minecraft to apply them. A backup of the original options was kept." << true;
    }

    void fpsPresets()
    {
        QFETCH(QString, state);
        QFETCH(QString, message);
        QFETCH(bool, applied);
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        if (state != "none")
            fixture.select("a");
        // Marked as running after the selection, as the mark is set on the selected instance.
        if (state == "running")
            window->selectedInstance()->setRunning(true);
        BoxRecorder boxes;
        button(window, "APPLY EXTREME")->click();
        QTRY_COMPARE(boxes.texts(), QStringList{ message });
        // Extreme is preset 2, written into the instance's game folder.
        const QString gameFolder = QFileInfo(fixture.library.list->getInstanceById("a")->gameRoot()).fileName();
        // A refusal must leave no request behind, so the list has to be empty and not just lack
        // this preset.
        QCOMPARE(fixture.presets, applied ? QStringList{ gameFolder + " 2" } : QStringList());
        if (state == "running")
            window->selectedInstance()->setRunning(false);
    }

    void homeDockPlaceIsKept()
    {
        QTemporaryDir folder;
        // Outlives the windows built below, so what one of them stores is there for the next.
        SettingsStores stores(folder.path());
        SettingsStores::Scoped scope(&stores);
        {
            // The block ends with the first window destroyed. By then the floating state has to be
            // in the store, which the check after the block confirms.
            Fixture fixture;
            MainWindow* window = fixture.open();
            window->show();
            QVERIFY(!window->homeDock()->isFloating());
            QCOMPARE(window->homeDock()->windowTitle(), QStringLiteral("YOUR SPACE  ·  DRAG TO MOVE"));
            window->homeDock()->setFloating(true);
        }
        QVERIFY(!SettingsStores::value(QStringLiteral("Appearance"), QStringLiteral("homeDockState"), QByteArray()).toByteArray().isEmpty());
        Fixture fixture;
        MainWindow* window = fixture.open();
        window->show();
        QVERIFY(window->homeDock()->isFloating());
        QAction* reset = nullptr;
        // The entry is known by its text and not by the menu that holds it, so all menus below the
        // window are searched.
        for (QMenu* menu : window->findChildren<QMenu*>())
            for (QAction* entry : menu->actions())
                if (entry->text() == "RESET YOUR SPACE")
                    reset = entry;
        QVERIFY(reset);
        reset->trigger();
        QVERIFY(!window->homeDock()->isFloating());
        // The dock sits in an inner main window, so its area has to be asked of that one and not
        // of the window itself.
        auto* workspace = window->findChild<QMainWindow*>("quorvaleWorkspace");
        QCOMPARE(workspace->dockWidgetArea(window->homeDock()), Qt::RightDockWidgetArea);
        // The previous window is still open at this point. The new one starting docked shows that
        // the reset was stored at once and not on closing.
        Fixture again;
        MainWindow* next = again.open();
        next->show();
        QVERIFY(!next->homeDock()->isFloating());
    }

    void selectionCaptionFollowsTheGrid()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha & Co");
        MainWindow* window = fixture.open();
        auto* caption = window->homeDock()->findChild<QLabel*>("quorvalePanelCaption");
        QCOMPARE(caption->text(), QStringLiteral("None selected"));
        fixture.select("a");
        QCOMPARE(caption->text(), QStringLiteral("Alpha & Co"));
        QCOMPARE(caption->textFormat(), Qt::PlainText);
        // Clearing the current index in the grid is enough to bring back the fallback text; the
        // caption must not keep the last name.
        window->instanceView()->selectionModel()->clearCurrentIndex();
        QCOMPARE(caption->text(), QStringLiteral("None selected"));
    }

    void skinStageControls()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        auto* pose = window->findChild<QComboBox*>("quorvalePoseCombo");
        QCOMPARE(pose->itemText(3), QStringLiteral("Raised arm"));
        auto* brightness = window->findChild<QSlider*>("quorvaleBrightnessSlider");
        QCOMPARE(brightness->minimum(), 40);
        QCOMPARE(brightness->maximum(), 140);
        QCOMPARE(brightness->value(), 100);
        auto* light = window->findChild<QSlider*>("quorvaleLightSlider");
        QCOMPARE(light->maximum(), 360);
        QCOMPARE(light->value(), 45);
    }

    void viewKeys()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        InstanceView* view = window->instanceView();
        // F2 without a selection is taken but edits nothing.
        QObject* filter = window;
        // An inline editor is a child of the viewport, so an unchanged count means that F2 opened
        // none.
        const auto editors = [view] { return view->viewport()->findChildren<QWidget*>().size(); };
        const auto before = editors();
        QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        // Called through a QObject pointer, where eventFilter() is public. True means that the key
        // was taken and does not reach the view.
        QVERIFY(filter->eventFilter(view, &f2));
        QCOMPARE(editors(), before);
        // Added after the list was loaded, so the count of 2 below can only come from F5 reading
        // the disk again.
        fixture.library.add("b", "Beta");
        QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
        QVERIFY(filter->eventFilter(view, &f5));
        QCOMPARE(fixture.library.list->count(), 2);
        fixture.select("a");
        DialogAnswers answers;
        // No is enough here: the question having been asked shows that the key arrived, and the
        // instance stays.
        answers.answers["Confirm Deletion"] = QMessageBox::No;
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QVERIFY(filter->eventFilter(view, &del));
        QTRY_COMPARE(answers.titles(), QStringList{ QStringLiteral("Confirm Deletion") });
        QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        // False lets the event go on to the view, so keys without a meaning here must not be
        // swallowed.
        QVERIFY(!filter->eventFilter(view, &other));
    }

    void foldersOpenTheirPlaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        // These are relative paths, compared just as the window passes them on. The recording
        // service opens nothing, so the folders need not exist.
        QTest::newRow("root") << "actionViewLauncherRootFolder" << ".";
        QTest::newRow("logs") << "actionViewLogsFolder" << "logs";
        QTest::newRow("skins") << "actionViewSkinsFolder" << "skins";
        QTest::newRow("widget themes") << "actionViewWidgetThemeFolder" << "themes";
        QTest::newRow("icon themes") << "actionViewIconThemeFolder" << "iconthemes";
        QTest::newRow("cat packs") << "actionViewCatPackFolder" << "catpacks";
    }

    void foldersOpenTheirPlaces()
    {
        QFETCH(QString, name);
        QFETCH(QString, path);
        Fixture fixture;
        MainWindow* window = fixture.open();
        window->findChild<QAction*>(name)->trigger();
        QCOMPARE(fixture.opened, QStringList{ path });
    }

    void instancePathProblems_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("boxes");
        // Asked of the system at run time, so the rows hold wherever the temporary folder lies.
        const QString temp = QDir::tempPath();
        const QString bang = "Your instance folder contains '!' and this is known to cause Java problems!";
        const QString rar = "Your instance folder contains 'Rar$' - that means you haven't extracted the launcher archive!";
        const QString tempBox = QStringLiteral("Your instance folder is in a temporary folder: '%1'!").arg(temp);
        QTest::newRow("fine") << "/home/user/.local/share/quorvale/instances" << QStringList();
        QTest::newRow("bang") << "/home/user/wow!/instances" << QStringList{ bang };
        // "rAr$Dx12" still matches 'Rar$', as this check ignores case. The TempState check further
        // down does not.
        QTest::newRow("rar any case") << "/home/user/rAr$Dx12/instances" << QStringList{ rar };
        QTest::newRow("temporary") << temp + "/quorvale/instances" << QStringList{ tempBox };
        // Two problems in one path give two boxes, the one about '!' first.
        QTest::newRow("bang in temporary") << temp + "/x!/instances" << QStringList{ bang, tempBox };
        // This path is not below the system's temporary folder, yet the box names that folder and
        // not the path given.
        QTest::newRow("temp state") << "/home/user/Packages/TempState/instances" << QStringList{ tempBox };
        QTest::newRow("temp state other case") << "/home/user/Packages/tempstate/instances" << QStringList();
    }

    void instancePathProblems()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, boxes);
        BoxRecorder recorder;
        QWidget parent;
        parent.show();
        // The check returns at once; the boxes follow one after the other.
        MainWindow::checkInstancePathForProblems(&parent, path, QStringLiteral("Quorvale Launcher"));
        QTRY_COMPARE(recorder.texts(), boxes);
        // Where no box is expected the comparison above holds at once, so this round gives an
        // unwanted one the chance to open.
        QCoreApplication::processEvents();
        QVERIFY(!QApplication::activeModalWidget());
    }

    // The temporary-folder warning says in its title what it is about,
    // rather than showing the application's name alone.
    void temporaryFolderWarningHasItsOwnTitle()
    {
        BoxRecorder recorder;
        QWidget parent;
        parent.show();
        MainWindow::checkInstancePathForProblems(&parent, QDir::tempPath() + "/quorvale/instances",
                                                 QStringLiteral("Quorvale Launcher"));
        QTRY_COMPARE(recorder.titles(), QStringList{ QStringLiteral("Instance folder in a temporary folder") });
    }

    void themeMenuListsWidgetThemes()
    {
        Fixture fixture;
        // Registered before the theme manager is built, so that its settings exist by then.
        // "bright" is the theme the menu has to show as checked.
        fixture.library.global->registerSetting("IconTheme", QStringLiteral("zentrik"));
        fixture.library.global->registerSetting("ApplicationTheme", QStringLiteral("bright"));
        fixture.library.global->registerSetting("BackgroundCat", QStringLiteral("kitteh"));
        fixture.library.global->registerSetting("CatOpacity", 100);
        fixture.library.global->registerSetting("CatFit", QStringLiteral("fit"));
        ThemeManager themes(InstanceServices::get()->settings());
        fixture.themes = &themes;
        MainWindow* window = fixture.open();
        QMenu* menu = action(window, "actionChangeTheme")->menu();
        QVERIFY(menu);
        QStringList names;
        QAction* bright = nullptr;
        QAction* dark = nullptr;
        const QList<ITheme*> valid = themes.getValidApplicationThemes();
        // The menu keeps the order of the valid themes. The loop below relies on it when it takes
        // entry i of the menu for theme i of the list.
        for (ITheme* theme : valid)
            names << theme->name();
        QCOMPARE(texts(menu->actions()), names);
        for (int i = 0; i < valid.size(); ++i) {
            if (valid.at(i)->id() == "bright")
                bright = menu->actions().at(i);
            if (valid.at(i)->id() == "dark")
                dark = menu->actions().at(i);
        }
        QVERIFY(bright && dark);
        QVERIFY(bright->isChecked());
        QVERIFY(!dark->isChecked());
        // Choosing an entry has to store the theme's id, not its display name, and to move the
        // check mark.
        dark->trigger();
        QCOMPARE(fixture.library.global->get("ApplicationTheme").toString(), QStringLiteral("dark"));
        QVERIFY(dark->isChecked());
    }

    void groupCommands_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QStringList>("groups");
        // "modded" differs from "Modded" in case alone, which is a rename and not a clash with
        // itself.
        QTest::newRow("case only") << "modded" << "" << QStringList{ "modded", "VANILLA" };
        // Groups are matched without regard to case, so "Vanilla" is taken by VANILLA.
        QTest::newRow("taken") << "Vanilla" << "Group already exists. :/" << QStringList{ "Modded", "VANILLA" };
        // Blanks are trimmed first, which leaves nothing of this answer, so it is refused as
        // empty.
        QTest::newRow("empty") << "   " << "Cannot set empty name." << QStringList{ "Modded", "VANILLA" };
        QTest::newRow("same after simplifying") << "  Modded " << "" << QStringList{ "Modded", "VANILLA" };
        // Blanks at the ends go and inner runs shrink to one, so " Big   Mods " is stored as "Big
        // Mods".
        QTest::newRow("new name") << " Big   Mods " << "" << QStringList{ "Big Mods", "VANILLA" };
    }

    void groupCommands()
    {
        QFETCH(QString, answer);
        QFETCH(QString, refusal);
        QFETCH(QStringList, groups);
        Fixture fixture;
        fixture.library.add("a", "Alpha", "Modded");
        fixture.library.add("b", "Beta", "VANILLA");
        MainWindow* window = fixture.open();
        DialogAnswers answers;
        bool asked = false;
        // The handler runs later, from the event loop, and must be registered before the dialog
        // opens. It closes the dialog itself, as a player would with OK.
        answers.next<QInputDialog>([answer, &asked](QInputDialog* dialog) {
            asked = true;
            dialog->setTextValue(answer);
            dialog->accept();
        });
        QVERIFY(!spinsEventLoop([window] { window->renameGroup(QStringLiteral("Modded")); }));
        QTRY_VERIFY(asked);
        QString refused;
        if (!refusal.isEmpty()) {
            // The name dialog is the first one seen, so a refusal is the second. Rows without a
            // refusal skip the wait and leave the text empty.
            QTRY_COMPARE(answers.seen.size(), 2);
            refused = answers.seen[1].text;
        }
        QCOMPARE(refused, refusal);
        QStringList found = fixture.library.list->getGroups();
        // Sorted so that the comparison does not depend on the order in which the list returns its
        // groups.
        found.sort(Qt::CaseInsensitive);
        QCOMPARE(found, groups);
    }

    // The navigation grid by keys alone: Space on its button opens it with the
    // shown page's button focused, the arrows move between icons, Return
    // switches the page, Escape closes it and leaves the page.
    void navigationGridByKeys()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        auto* toggle = window->findChild<QToolButton*>("quorvaleMenuToggle");
        toggle->setFocus(Qt::TabFocusReason);
        QStringList focused;
        // Gives "-" while the focus is on something other than a tool button, or nowhere. The wait
        // below uses that to notice when the popup has taken it.
        const auto focusName = [] {
            auto* button = qobject_cast<QToolButton*>(QApplication::focusWidget());
            return button ? button->text() : QStringLiteral("-");
        };
        // Prepared before the key press: the popup runs its own loop, so keyClick() comes back
        // when the menu has closed and focused is already filled.
        answerNextPopup(window, [&](QMenu* menu) {
            QVERIFY(QTest::qWaitFor([&] { return focusName() != "-"; }));
            focused << focusName();
            // From PLAY, two steps right lead to EXPLORE, down to SERVERS below it, up to EXPLORE
            // again and left to PROFILES, which Return then opens.
            for (Qt::Key key : { Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up, Qt::Key_Left }) {
                QTest::keyClick(QApplication::focusWidget(), key);
                focused << focusName();
            }
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QVERIFY(QTest::qWaitFor([menu] { return !menu->isVisible(); }));
        });
        QTest::keyClick(toggle, Qt::Key_Space);
        // Four icons a row: PLAY PROFILES EXPLORE MODS / SKINS BOOST SERVERS DOWNLOADS / ...
        QCOMPARE(focused, (QStringList{ "PLAY", "PROFILES", "EXPLORE", "SERVERS", "EXPLORE", "PROFILES" }));
        QTRY_COMPARE(window->contentStack()->currentIndex(), 5);

        bool closed = false;
        answerNextPopup(window, [&](QMenu* menu) {
            // The grid opens on the button of the page now shown, which is PROFILES after the
            // first round.
            QVERIFY(QTest::qWaitFor([&] { return focusName() == "PROFILES"; }));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            closed = !menu->isVisible();
        });
        QTest::keyClick(toggle, Qt::Key_Space);
        // Also false if the popup never opened, so this covers the opening as well as Escape.
        QVERIFY(closed);
        QCOMPARE(window->contentStack()->currentIndex(), 5);
    }

    // Assistive tools find the grid's popup below its button, with its icons named.
    void navigationPopupIsOnTheAccessibilityTree()
    {
        // Has to come before the button's interface is first asked for, since Qt keeps the
        // interface it has made for an object.
        QAccessible::installFactory(accessibleButtonFactory);
        Fixture fixture;
        MainWindow* window = fixture.open();
        window->show();
        auto* toggle = window->findChild<QToolButton*>("quorvaleMenuToggle");
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(toggle);
        QCOMPARE(face->childCount(), 1);
        QAccessibleInterface* popup = face->child(0);
        QVERIFY(popup);
        QCOMPARE(popup->role(), QAccessible::PopupMenu);
        QCOMPARE(popup->text(QAccessible::Name), QStringLiteral("Navigation"));
        QCOMPARE(face->indexOfChild(popup), 0);
        QStringList names;
        // A std::function, because the lambda has to call itself by name. It goes depth first and
        // collects from all levels, so icons nested inside a container are found too.
        std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
            for (int i = 0; i < node->childCount(); ++i) {
                QAccessibleInterface* child = node->child(i);
                if (child->role() == QAccessible::PushButton || child->role() == QAccessible::ButtonMenu)
                    names << child->text(QAccessible::Name);
                walk(child);
            }
        };
        walk(popup);
        QVERIFY2(names.size() >= 12, qPrintable(names.join(' ')));
        for (const char* name : { "PLAY", "PROFILES", "NEW INSTANCE", "ACCOUNTS", "MORE" })
            QVERIFY2(names.contains(QLatin1String(name)), name);
    }

    // Tab from the navigation button reaches LAUNCH GAME (past the masthead
    // and the profile picker), Space launches, and so does the launch key.
    void tabReachesLaunchGame()
    {
        Fixture fixture;
        fixture.gameInstances = true;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QVERIFY(window->findChild<QPushButton*>("quorvaleHeroPlay")->isEnabled());
        window->findChild<QToolButton*>("quorvaleMenuToggle")->setFocus(Qt::TabFocusReason);
        QStringList passed;
        // Stops after 40 presses, so a tab order that never meets the button ends in a failure
        // that lists the widgets passed and not in an endless loop.
        for (int press = 0; press < 40 && window->focusWidget()->objectName() != "quorvaleHeroPlay"; ++press) {
            QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
            passed << QString::fromLatin1(window->focusWidget()->metaObject()->className()) + "/" + window->focusWidget()->objectName();
        }
        QVERIFY2(window->focusWidget()->objectName() == "quorvaleHeroPlay", qPrintable(passed.join(' ')));
        QTest::keyClick(window->focusWidget(), Qt::Key_Space);
        QCOMPARE(fixture.launched, QStringList{ "a" });
        // The launch key is the launch menu's own entry, and it is not ambiguous.
        QAction* entry = action(window, "actionLaunchInstance")->menu()->actions().value(0);
        // value(0) gives null for an empty menu, which is caught here before the entry is used.
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), QKeySequence(QKeySequence::Open));
        // The key must sit on the menu's entry alone. Were it on the action too, Qt would call it
        // ambiguous and trigger neither.
        QVERIFY(action(window, "actionLaunchInstance")->shortcuts().isEmpty());
        QSignalSpy launchedByKey(entry, &QAction::triggered);
        QTest::keySequence(window, QKeySequence::Open);
        QCOMPARE(launchedByKey.size(), 1);
    }

    // Tab onto the library grid makes a tile the selected instance, so the
    // instance keys act on it; Enter launches it.
    void tileTakesTheKeysOnTab()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        fixture.library.add("b", "Beta");
        MainWindow* window = fixture.open();
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        railButton(window, "PROFILES")->click();
        QVERIFY(!window->selectedInstance());
        InstanceView* view = window->instanceView();
        // The reason passed is that of a Tab press. Nothing was selected before, so the view has
        // to pick a tile by itself.
        view->setFocus(Qt::TabFocusReason);
        QVERIFY(window->selectedInstance());
        // Kept because the test does not prescribe which tile is picked; the later checks go by
        // this id.
        const QString first = window->selectedInstance()->id();
        QVERIFY(view->selectionModel()->isSelected(view->currentIndex()));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(fixture.launched, QStringList{ first });
        const auto editors = [view] { return view->viewport()->findChildren<QWidget*>().size(); };
        const auto before = editors();
        QTest::keyClick(view, Qt::Key_F2);
        QVERIFY(editors() > before);
        // Sent to whatever has the focus, which is the name editor by now. Escape must leave the
        // name as it was.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(window->selectedInstance()->name(), first == "a" ? QString("Alpha") : QString("Beta"));
    }

    // Each main-window command that shows a button also has a key.
    void buttonCommandsHaveKeys_data()
    {
        QTest::addColumn<QString>("actionName");
        QTest::addColumn<QKeySequence>("key");
        // What reaches the launcher or the window openers.
        QTest::addColumn<QStringList>("effect");
        // Commands with an empty effect are judged by their triggered signal alone, as nothing
        // they do is recorded by this set-up.
        QTest::newRow("edit") << "actionEditInstance" << QKeySequence("Ctrl+I") << QStringList();
        QTest::newRow("new instance") << "actionAddInstance" << QKeySequence(QKeySequence::New) << QStringList{ "new   " };
        QTest::newRow("settings") << "actionSettings" << QKeySequence("Ctrl+,") << QStringList();
        QTest::newRow("downloads") << "actionDownloadCenter" << QKeySequence("Ctrl+J") << QStringList();
        QTest::newRow("accounts") << "actionManageAccounts" << QKeySequence("Ctrl+Shift+A") << QStringList();
    }
    void buttonCommandsHaveKeys()
    {
        QFETCH(QString, actionName);
        QFETCH(QKeySequence, key);
        QFETCH(QStringList, effect);
        RecordingOpeners openers;
        WindowOpeners::Scoped scope(&openers);
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        fixture.select("a");
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QAction* command = action(window, qPrintable(actionName));
        QVERIFY(window->actions().contains(command));
        QVERIFY(command->shortcuts().contains(key));
        // Switched on by force, since some commands have nothing to open here and would be off. Qt
        // ignores the shortcut of a disabled action.
        command->setEnabled(true);
        QSignalSpy triggered(command, &QAction::triggered);
        QTest::keySequence(window, key);
        // Exactly one: a key shared with another action would be ambiguous and give no trigger at
        // all.
        QCOMPARE(triggered.size(), 1);
        QStringList seen = openers.calls;
        for (const QString& id : std::as_const(fixture.launched))
            seen << "launch " + id;
        QCOMPARE(seen, effect);
    }

    void tileMenuOffersTheInstanceCommands()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        MainWindow* window = fixture.open();
        window->show();
        auto* grid = window->findChild<InstanceView*>();
        QVERIFY(grid);
        const QModelIndex tile = grid->model()->index(0, 0);
        // Stands for a right click at the tile's centre. The position is in the viewport's
        // coordinates, as visualRect() gives them.
        emit grid->customContextMenuRequested(grid->visualRect(tile).center());
        // The popup is already there when the signal returns, so the menu was opened without a
        // loop of its own and can be examined from here.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        const QList<QAction*> entries = menu->actions();
        const QList<QAction*> expected{ action(window, "actionRenameInstance"), action(window, "actionChangeInstIcon"),
                                        action(window, "actionCopyInstance"), action(window, "actionExportInstance"),
                                        action(window, "actionViewSelectedInstFolder") };
        const qsizetype first = entries.indexOf(expected.first());
        // Something has to stand before the instance commands: both 0 and -1, the answer for an
        // entry that is not found, fail here.
        QVERIFY(first > 0);
        QCOMPARE(entries.mid(first, expected.size()), expected);
        // Asking for the menu also selects the tile under it, so that the commands act on the
        // instance the player pointed at.
        QCOMPARE(window->selectedInstance()->id(), QString("a"));
        menu->close();
    }

    void changeGroupSimplifiesTheName_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("group");
        // An empty answer is allowed here, unlike in a group rename, and takes the instance out of
        // "Old".
        QTest::newRow("no group") << "" << "";
        QTest::newRow("typed") << "  My   Group " << "My Group";
    }

    void changeGroupSimplifiesTheName()
    {
        QFETCH(QString, answer);
        QFETCH(QString, group);
        Fixture fixture;
        fixture.library.add("a", "Alpha", "Old");
        MainWindow* window = fixture.open();
        fixture.select("a");
        QString label;
        DialogAnswers answers;
        answers.next<QInputDialog>([&](QInputDialog* dialog) {
            label = dialog->labelText();
            dialog->setTextValue(answer);
            dialog->accept();
        });
        action(window, "actionChangeInstGroup")->trigger();
        // The handler sets the label and accepts the dialog in one go, so the group has been
        // changed by the time this wait ends.
        QTRY_COMPARE(label, QStringLiteral("Enter a new group name."));
        QCOMPARE(fixture.library.list->getInstanceGroup("a"), group);
        // The renamed or regrouped instance stays selected.
        QCOMPARE(window->selectedInstance()->id(), QStringLiteral("a"));
    }

    // The picker opens without holding up the window; its answer goes to the
    // instance selected when it opened.
    void changeIconTakesThePickedKey()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha");
        IconList icons(QStringList{}, fixture.library.dir.filePath("icons"));
        fixture.handOver = [&icons](MainWindow::Services& services) { services.icons = &icons; };
        MainWindow* window = fixture.open();
        fixture.select("a");
        QString preselected;
        DialogAnswers answers;
        answers.next<IconPickerDialog>([&](IconPickerDialog* picker) {
            // selectedIconKey works both ways: on opening it holds the instance's present icon,
            // and on acceptance it is the choice.
            preselected = picker->selectedIconKey;
            picker->selectedIconKey = QStringLiteral("flame");
            picker->accept();
        });
        const QString before = window->selectedInstance()->iconKey();
        QVERIFY(!spinsEventLoop([&] { action(window, "actionChangeInstIcon")->trigger(); }));
        QTRY_COMPARE(window->selectedInstance()->iconKey(), QStringLiteral("flame"));
        QCOMPARE(preselected, before);
    }

    void deleteGroupKeepsInstances()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha", "Modded");
        MainWindow* window = fixture.open();
        DialogAnswers answers;
        answers.answers["Delete group"] = QMessageBox::Yes;
        window->deleteGroup(QStringLiteral("Modded"));
        QTRY_COMPARE(answers.seen.size(), 1);
        QCOMPARE(answers.seen[0].text, QStringLiteral("Are you sure you want to delete the group 'Modded'?"));
        // No group reads as an empty name. The next line makes sure that the instance itself is
        // still listed.
        QTRY_COMPARE(fixture.library.list->getInstanceGroup("a"), QString());
        QVERIFY(fixture.library.list->getInstanceById("a"));
    }

    // The grid as a player sees it: the library page shown in a shown window.
    static InstanceView* shownGrid(MainWindow* window)
    {
        window->resize(1200, 800);
        window->show();
        window->contentStack()->setCurrentIndex(5);
        auto* grid = window->findChild<InstanceView*>("quorvaleInstanceView");
        // Lays the tiles out now rather than at a later pass, so positions used for clicks and
        // editors are already right.
        grid->updateGeometries();
        return grid;
    }

    // F2 on a tile, a new name and Return: the edited instance gets the name
    // even though the sorted grid moves it past its neighbour, and the editor
    // goes away.
    void inlineRenameKeepsToTheEditedInstance_data()
    {
        QTest::addColumn<bool>("moveFolder");
        QTest::addColumn<QString>("newId");
        // The id is the name of the folder. If the folder follows the rename, the instance has to
        // be looked up as "Beta Build" afterwards; if it stays, as "alpha-copy".
        QTest::newRow("folder follows") << true << "Beta Build";
        QTest::newRow("folder stays") << false << "alpha-copy";
    }

    void inlineRenameKeepsToTheEditedInstance()
    {
        QFETCH(bool, moveFolder);
        QFETCH(QString, newId);
        Fixture fixture;
        fixture.library.global->registerSetting("InstRenamingMode", "AskEverytime");
        fixture.library.add("alpha-copy", "Alpha Copy");
        // The neighbour matters: "Alpha Copy" sorts before "Alpha World" and "Beta Build" after
        // it, so the rename swaps the two rows. An editor that wrote to a row number could hit the
        // wrong instance.
        fixture.library.add("alpha-world", "Alpha World");
        MainWindow* window = fixture.open();
        AnsweringInstancePrompts boxes;
        boxes.yes = moveFolder;
        // Answers the question about the folder at once, with yes or no as the row asks.
        InstancePrompts::Scoped prompts(&boxes);
        InstanceView* grid = shownGrid(window);
        fixture.select("alpha-copy");
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<NoReturnTextEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, "Beta Build");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(boxes.asked, QStringList{ QStringLiteral("Would you also like to rename the instance folder?\n\n"
                                                          "Old name: Alpha Copy\nNew name: Beta Build") });
        // Carries out pending deletions, so an editor that merely waits to be deleted does not
        // count as left over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(QFileInfo::exists(fixture.library.instanceRoot(newId) + "/instance.cfg"));
        // The neighbour's name with a number added would show that the wrong name had been used
        // for the folder.
        QVERIFY(!QFileInfo::exists(fixture.library.instanceRoot("Alpha World(1)")));
        QCOMPARE(fixture.library.list->getInstanceById("alpha-world")->name(), QStringLiteral("Alpha World"));
        QCOMPARE(fixture.library.list->getInstanceById(newId)->name(), QStringLiteral("Beta Build"));
        QCOMPARE(window->selectedInstance()->id(), newId);
        // Both rows are checked, since the edited tile has moved and an editor could have stayed
        // behind at its old place.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            QVERIFY(!grid->indexWidget(grid->model()->index(row, 0)));
        for (NoReturnTextEdit* left : grid->findChildren<NoReturnTextEdit*>())
            QVERIFY2(!left->isVisible(), "the name editor stays open");
    }

    // The window deleted while a name is being typed in a tile: nothing is
    // renamed and nothing reaches the window on its way out.
    void windowDeletedWhileRenaming()
    {
        Fixture fixture;
        fixture.library.global->registerSetting("InstRenamingMode", "AskEverytime");
        fixture.library.add("alpha", "Alpha");
        MainWindow* window = fixture.open();
        InstanceView* grid = shownGrid(window);
        QApplication::setActiveWindow(window);
        QVERIFY(QTest::qWaitForWindowActive(window));
        fixture.select("alpha");
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_F2);
        auto* editor = grid->findChild<NoReturnTextEdit*>();
        QVERIFY(editor);
        // The editor has to hold the focus when the window goes, because losing it is a moment at
        // which a half-typed name could be committed.
        QTRY_VERIFY(editor->hasFocus());
        editor->selectAll();
        QTest::keyClicks(editor, "Half typed");
        // Deletes the window alone. The library belongs to the fixture and stays, so the name can
        // be checked afterwards.
        fixture.window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(fixture.library.list->getInstanceById("alpha")->name(), QStringLiteral("Alpha"));
        QVERIFY(QFileInfo::exists(fixture.library.instanceRoot("alpha") + "/instance.cfg"));
    }

    // A group collapsed by a click on its header in the main window is still
    // collapsed for the next start.
    void collapsedGroupIsSaved()
    {
        Fixture fixture;
        fixture.library.add("a", "Alpha", "Modded");
        fixture.library.add("b", "Beta", "Vanilla");
        MainWindow* window = fixture.open();
        InstanceView* grid = shownGrid(window);
        QSignalSpy toggled(grid, &InstanceView::groupStateChanged);
        // A point within the header of the first group. Modded sorts before Vanilla, so the signal
        // has to name Modded.
        const QPoint header(40, 5 + 6);
        QTest::mousePress(grid->viewport(), Qt::LeftButton, {}, header);
        QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, header);
        QCOMPARE(toggled.count(), 1);
        const QString group = toggled.at(0).at(0).toString();
        QCOMPARE(group, QStringLiteral("Modded"));

        // A second list over the same folder and group file plays the next start. There is no wait
        // before it, so the collapsed state must be on disk once the click is over.
        InstanceList restarted(fixture.library.global.get(), QStringList{ fixture.library.root() });
        restarted.setGroupFilePathForTests(fixture.library.dir.filePath("instgroups.json"));
        restarted.loadList();
        QVERIFY(restarted.isGroupCollapsed(group));
        QVERIFY(!restarted.isGroupCollapsed(QStringLiteral("Vanilla")));
    }

    void konamiStyleToggles()
    {
        Fixture fixture;
        MainWindow* window = fixture.open();
        window->konamiTriggered();
        QVERIFY(window->findChild<QToolBar*>("mainToolBar")->styleSheet().startsWith("background-color: qlineargradient"));
        // The second call has to undo the first completely, so none of the five widgets may keep a
        // style, not just the tool bar checked above.
        window->konamiTriggered();
        for (const char* name : { "mainToolBar", "instanceToolBar", "centralWidget", "newsToolBar", "statusBar" })
            QVERIFY2(window->findChild<QWidget*>(name)->styleSheet().isEmpty(), name);
    }

    // The headline is plain text; a failed load never leaves "Loading news...".
    void newsButtonFollowsTheFeed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // The feed escapes the headline, which decodes to one ampersand and literal tags. On the
        // button the ampersand is doubled, or it would turn into a mnemonic, and the tags stay
        // visible as text.
        QTest::newRow("loaded") << 200 << "Patch && Notes <b>1</b>" << true;
        QTest::newRow("failed") << 404 << "No news available." << false;
    }

    void newsButtonFollowsTheFeed()
    {
        QFETCH(int, status);
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        NetFixture net;
        QVERIFY(net.listening());
        QTemporaryDir dir;
        HttpMetaCache cache(dir.filePath("metacache"));
        // The cache gets a folder for "feed" before the window opens and starts loading the news.
        cache.addBase("feed", dir.filePath("cache/feed"));
        net.env.cache = &cache;
        const QByteArray feed = R"(<?xml version="1.0" encoding="utf-8"?><feed xmlns="http://www.w3.org/2005/Atom"><title>Site</title>)"
                                R"(<entry><title>Patch &amp; Notes &lt;b&gt;1&lt;/b&gt;</title><content>Body</content></entry></feed>)";
        if (status == 200)
            net.server.setResponse("/feed.xml", TestHttpServer::Response::ok(feed, "application/atom+xml"));
        else
            net.server.setResponse("/feed.xml", TestHttpServer::Response::withStatus(status));
        Fixture fixture;
        fixture.network = &net.nam;
        fixture.feedUrl = net.server.url("/feed.xml").toString();
        MainWindow* window = fixture.open();
        auto* button = window->findChild<QToolButton*>("newsButton");
        // Waits for the final text, as the load ends some time after open(). The button's state is
        // read after that.
        QTRY_COMPARE_WITH_TIMEOUT(button->text(), text, 10000);
        QCOMPARE(button->isEnabled(), enabled);
        QCOMPARE(action(window, "actionMoreNews")->isVisible(), enabled);
    }
};

// Creates the application object that widgets need, then runs the private slots as tests.
QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
