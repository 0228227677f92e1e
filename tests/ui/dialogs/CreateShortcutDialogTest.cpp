/*
 * Drives the real shortcut dialog through its named child widgets and checks what it offers, when
 * Ok is enabled and which desktop entry it writes. Each test gets fresh settings, icons and a
 * fresh instance under one temporary directory, which also serves as the home directory. Fake
 * services are installed globally while a test runs, and the dialog receives them through a bundle
 * read from those installs. The fakes record notices and answer with a preset save path, so no
 * test waits for a user. Teardown drops the instance and the installs before the objects they
 * point to.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/CreateShortcutDialog.h"

#include "WorldFixtures.h"
#include "game/GameFixtures.h"

#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "instances/IconList.h"
#include "instances/ShortcutServices.h"
#include "support/TestServices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QPointer>
#include <QTimer>

#include <memory>
#include <optional>

using namespace WorldFixtures;

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace createshortcutdialogtest {

// An instance whose traits a test can change after construction. traits() answers from traitSet at
// each call, so a dialog built after withWorlds() sees the inserted trait, and an untouched set
// means no quick play.
class QuickPlayInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    QSet<QString> traitSet;
    QSet<QString> traits() const override { return traitSet; }
};

// Records the dialog's notices and answers its questions from plain fields. One object serves all
// the tests of the class, so a value set here carries over until something resets it: cleanup()
// does so for flatpak, and noticeOutlivesTheDialog() clears noticeParents itself.
struct FakeShortcutServices : ShortcutServices {
    bool flatpak = false;
    QString chosen;
    QStringList criticals;
    // Guarded pointers, so a parent that is destroyed after its notice reads as null here. A raw
    // pointer would still hold the old address and hide that the parent has gone.
    QList<QPointer<QWidget>> noticeParents;
    // The first word that entries() expects in Exec. It is compared as text there and not started.
    QString programPath() const override { return QStringLiteral("/opt/quorvale/bin/quorvale-launcher"); }
    QString appImage() const override { return {}; }
    bool isFlatpak() const override { return flatpak; }
    void critical(QWidget* parent, const QString& text) override
    {
        criticals << text;
        noticeParents << parent;
    }
    void information(QWidget* parent, const QString&) override { noticeParents << parent; }
    // Answers on the next turn of the event loop, as the real dialog would,
    // which goes unanswered with its parent.
    void chooseSavePath(QWidget* parent, const QString&, const QString&, const QString&, QObject* context,
                        std::function<void(const QString&)> answer) override
    {
        // The path is copied now, so a later change to chosen does not alter this answer. If
        // context is destroyed first, Qt drops the timer. hadParent is kept beside the guarded
        // pointer because null alone is ambiguous: a call made without a parent must still be
        // answered, while one whose parent has since been destroyed must not.
        QTimer::singleShot(0, context, [answer = std::move(answer), path = chosen, parent = QPointer<QWidget>(parent),
                                        hadParent = parent != nullptr] {
            if (!hadParent || parent)
                answer(path);
        });
    }
};

struct Accounts : LaunchServices {
    AccountList* list = nullptr;
    AccountList* accounts() override { return list; }
};

// The world target depends on this trait as well as on a world being there; serverOnly() takes
// away one of the two at a time.
const QString quickPlay = QStringLiteral("feature:is_quick_play_singleplayer");

QString quoted(const QStringList& words)
{
    // Builds the expected Exec text: each word in double quotes, one space between. The words
    // --launch and abc give "--launch" "abc". Nothing is escaped, so it fits only words without
    // quotes, backslashes or other characters that need it.
    QStringList out;
    for (const QString& word : words)
        out << '"' + word + '"';
    return out.join(' ');
}

}  // namespace createshortcutdialogtest

using namespace createshortcutdialogtest;

// One object runs all the tests, so init() and cleanup() carry the isolation between them. The
// optionals hold the global installs, which can thus be made and undone around each test, and they
// are declared after the services they point to so that they are also destroyed first.
class CreateShortcutDialogTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    std::unique_ptr<QuickPlayInstance> m_instance;
    TestServices m_services;
    FakeShortcutServices m_shortcuts;
    AccountList m_accounts;
    Accounts m_launch;
    std::optional<InstanceServices::Scoped> m_installed;
    std::optional<ShortcutServices::Scoped> m_shortcutsInstalled;
    std::optional<LaunchServices::Scoped> m_launchInstalled;

    // What the test has installed, as the application would hand it.
    static CreateShortcutDialog::Services shortcutServices()
    {
        // Reads the installs at the moment of the call, so it must run after init() has made them
        // and before cleanup() takes them away.
        const UiServices ui = installedUiServices();
        return { ui.instances, ui.shortcuts, ui.launch, ui.files };
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    // Sets up the two conditions for a world target independently. It must run before the dialog
    // is constructed, as the tests expect the world list to be filled from then on.
    void withWorlds(bool trait, bool worlds)
    {
        if (trait)
            m_instance->traitSet.insert(quickPlay);
        if (worlds) {
            // A level name unlike its folder: the game opens a save by folder.
            makeWorldFolder(m_instance->savesDir(), "world-folder", levelDat("Castle Build", 1, 1700000000000));
        }
    }

    // Finds a widget by object name and type, at any depth. A wrong name or type gives null, and
    // the callers dereference the result at once, so renaming a widget in the dialog shows up as a
    // crash here and not as a failed comparison.
    template <class T>
    T* child(CreateShortcutDialog& dialog, const char* name)
    {
        return dialog.findChild<T*>(name);
    }

    QPushButton* ok(CreateShortcutDialog& dialog)
    {
        return child<QDialogButtonBox>(dialog, "buttonBox")->button(QDialogButtonBox::Ok);
    }

    // Returns the text after the first Exec= line's five-character prefix, or an empty string if
    // there is no such line. The escapes are left as written in the file.
    QString execOf(const QString& file)
    {
        for (const QString& line : QString::fromUtf8(TestFiles::read(file)).split('\n'))
            if (line.startsWith("Exec="))
                return line.mid(5);
        return {};
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // On Linux, Qt takes the standard folders from these variables, so they have to be set
        // before a dialog looks the folders up. Redirecting the config folder matters too: the
        // user's own user-dirs.dirs could otherwise move the desktop out of the temporary
        // directory.
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("home/.config").toUtf8());
        qputenv("XDG_DATA_HOME", path("home/.local/share").toUtf8());
        QDir().mkpath(path("home/Desktop"));
        QDir().mkpath(path("home/.local/share/applications"));
        m_global = game_fixtures::makeGlobalSettings(path("global.cfg"));
        // Built-in icons are drawn through the embedded icon theme.
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
        m_icons = std::make_unique<IconList>(
            QStringList{ QStringLiteral(":/icons/zentrik/scalable/instances/"),
                         QStringLiteral(":/icons/zentrik/128x128/instances/") },
            path("icons"));
        // m_services hands out raw pointers, so the settings and the icon list are created above
        // and filled in here before the install makes them reachable.
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        m_installed.emplace(&m_services);
        m_shortcutsInstalled.emplace(&m_shortcuts);
        m_launch.list = &m_accounts;
        m_launchInstalled.emplace(&m_launch);
        const QString folder = game_fixtures::makeInstanceFolder(path("instances"), "pack");
        // The instance is given the global settings as a raw pointer, which is why it is made
        // after them and is the first thing cleanup() drops.
        m_instance = std::make_unique<QuickPlayInstance>(
            m_global.get(), std::make_shared<INISettingsObject>(folder + "/instance.cfg"), folder);
        m_instance->setName("My Pack");
        m_instance->setIconKey("grass");
        QDir().mkpath(m_instance->savesDir());
    }
    void cleanup()
    {
        // Order matters: the instance goes before the settings it points to, and the installs go
        // before the icon list and settings they expose.
        m_instance.reset();
        m_launchInstalled.reset();
        m_shortcutsInstalled.reset();
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        // The account list is a member and survives the test, so it is emptied by taking the first
        // row until none is left. Otherwise noAccounts() would depend on which tests ran before
        // it.
        while (m_accounts.count() > 0)
            m_accounts.removeAccount(m_accounts.index(0));
        m_shortcuts.flatpak = false;
        // The directory object also outlives the test, so its contents are wiped and the bare
        // folder is put back for the next init().
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void serverOnly_data()
    {
        QTest::addColumn<bool>("trait");
        QTest::addColumn<bool>("worlds");
        QTest::newRow("no trait") << false << true;
        QTest::newRow("no world") << true << false;
    }
    // With no world to choose, the server is the one target left: its radio button is checked but
    // hidden, and a label takes its place. The checks use isHidden() because the dialog is not
    // shown, and in that state isVisible() is false for each child, hidden or not.
    void serverOnly()
    {
        QFETCH(bool, trait);
        QFETCH(bool, worlds);
        withWorlds(trait, worlds);
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        QVERIFY(child<QRadioButton>(dialog, "worldTarget")->isHidden());
        QVERIFY(child<QComboBox>(dialog, "worldSelectionBox")->isHidden());
        QVERIFY(child<QRadioButton>(dialog, "serverTarget")->isChecked());
        QVERIFY(child<QRadioButton>(dialog, "serverTarget")->isHidden());
        QVERIFY(!child<QLabel>(dialog, "serverLabel")->isHidden());
        child<QCheckBox>(dialog, "targetCheckbox")->setChecked(true);
        QVERIFY(child<QLineEdit>(dialog, "serverAddressBox")->isEnabled());
        // Ticking the target box without an address blocks Ok. Typing one releases it and extends
        // the suggested name from "My Pack" to "My Pack - Server play.example.org".
        QVERIFY(!ok(dialog)->isEnabled());
        child<QLineEdit>(dialog, "serverAddressBox")->setText("play.example.org");
        QVERIFY(ok(dialog)->isEnabled());
        QCOMPARE(child<QLineEdit>(dialog, "instNameTextBox")->placeholderText(),
                 QString("My Pack - Server play.example.org"));
    }

    void worldEntryShowsTheLevelName()
    {
        withWorlds(true, true);
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        auto* worlds = child<QComboBox>(dialog, "worldSelectionBox");
        QCOMPARE(worlds->count(), 1);
        // The game type 1 given to levelDat() appears as Creative. Only the beginning is compared,
        // which leaves the text of the time out of the test.
        QVERIFY(worlds->itemText(0).startsWith("Castle Build [Creative] - Last Played: "));
        // The item data carries the folder name, which is what ends up after --world, while the
        // visible text carries the level name.
        QCOMPARE(worlds->itemData(0).toString(), QString("world-folder"));
        child<QCheckBox>(dialog, "targetCheckbox")->setChecked(true);
        // Where both targets are possible, neither is preselected, so ticking the box alone
        // disables Ok and leaves the suggested name at the instance's own.
        QVERIFY(!ok(dialog)->isEnabled());
        QCOMPARE(child<QLineEdit>(dialog, "instNameTextBox")->placeholderText(), QString("My Pack"));
        child<QRadioButton>(dialog, "worldTarget")->setChecked(true);
        QVERIFY(ok(dialog)->isEnabled());
        QCOMPARE(child<QLineEdit>(dialog, "instNameTextBox")->placeholderText(), QString("My Pack - Castle Build"));
    }

    void saveLocations_data()
    {
        QTest::addColumn<bool>("flatpak");
        QTest::addColumn<QStringList>("entries");
        QTest::newRow("plain") << false << QStringList{ "Desktop", "Applications", "Other..." };
        // A flatpak run is offered no fixed folders, so "Other..." becomes the first entry and
        // with it the default.
        QTest::newRow("flatpak") << true << QStringList{ "Other..." };
    }
    void saveLocations()
    {
        QFETCH(bool, flatpak);
        m_shortcuts.flatpak = flatpak;
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        auto* box = child<QComboBox>(dialog, "saveTargetSelectionBox");
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        QTEST(texts, "entries");
        QCOMPARE(box->currentIndex(), 0);
    }

    void noAccounts()
    {
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        QVERIFY(!child<QCheckBox>(dialog, "overrideAccountCheckbox")->isEnabled());
    }

    void accountsListed()
    {
        m_accounts.addAccount(MinecraftAccount::createOffline("Alex"));
        m_accounts.addAccount(MinecraftAccount::createOffline("Steve"));
        m_accounts.setDefaultAccount(m_accounts.at(1));
        // Marks the first account as in use while the dialog is built. The mark shows in the
        // item's text only; the item data stays the bare name, "Alex".
        UseLock inUse(m_accounts.at(0).get());
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        auto* box = child<QComboBox>(dialog, "accountSelectionBox");
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QString("Alex (in use)"));
        QCOMPARE(box->itemData(0).toString(), QString("Alex"));
        QCOMPARE(box->itemText(1), QString("Steve"));
        // Alex is at index 0 and Steve at 1, so index 1 shows that the default account is
        // preselected and not simply the first.
        QCOMPARE(box->currentIndex(), 1);
        auto* override = child<QCheckBox>(dialog, "overrideAccountCheckbox");
        QVERIFY(override->isEnabled());
        QVERIFY(!child<QWidget>(dialog, "accountOptionsGroup")->isEnabled());
        override->setChecked(true);
        QVERIFY(child<QWidget>(dialog, "accountOptionsGroup")->isEnabled());
    }

    void neitherRadio()
    {
        withWorlds(true, true);
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        child<QCheckBox>(dialog, "targetCheckbox")->setChecked(true);
        QVERIFY(!child<QRadioButton>(dialog, "worldTarget")->isChecked());
        QVERIFY(!child<QRadioButton>(dialog, "serverTarget")->isChecked());
        QVERIFY(!ok(dialog)->isEnabled());
        QCOMPARE(child<QLineEdit>(dialog, "instNameTextBox")->placeholderText(), QString("My Pack"));
        // Clearing the target box lifts the demand for a target, so Ok comes back although no
        // radio button was chosen.
        child<QCheckBox>(dialog, "targetCheckbox")->setChecked(false);
        QVERIFY(ok(dialog)->isEnabled());
    }

    // An empty typedName means the suggested name becomes the file name. The extra words follow
    // --launch and the instance's uuid, in exactly this order.
    void entries_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("typedName");
        QTest::addColumn<bool>("overrideAccount");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("extra");
        QTest::newRow("instance") << "none" << "" << false << "My Pack" << QStringList{};
        // The address is kept untrimmed. The suggested name is "My Pack - Server " plus "
        // play.example.org ", hence two spaces in the middle of the file name and one before its
        // extension.
        QTest::newRow("server, spaced address") << "server" << "" << false << "My Pack - Server  play.example.org "
                                                << QStringList{ "--server", " play.example.org " };
        QTest::newRow("world folder, then profile") << "world" << "" << true << "My Pack - Castle Build"
                                                    << QStringList{ "--world", "world-folder", "--profile", "Alex" };
        QTest::newRow("typed name") << "none" << "Quick Start" << false << "Quick Start" << QStringList{};
    }
    void entries()
    {
        QFETCH(QString, target);
        QFETCH(QString, typedName);
        QFETCH(bool, overrideAccount);
        QFETCH(QString, file);
        QFETCH(QStringList, extra);
        withWorlds(true, true);
        m_accounts.addAccount(MinecraftAccount::createOffline("Alex"));
        // Alex is listed as "Alex (in use)", yet the world row expects a plain Alex after
        // --profile, so this catches a dialog that takes the visible text for the account name.
        UseLock inUse(m_accounts.at(0).get());
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        if (target != "none")
            child<QCheckBox>(dialog, "targetCheckbox")->setChecked(true);
        if (target == "server") {
            child<QRadioButton>(dialog, "serverTarget")->setChecked(true);
            child<QLineEdit>(dialog, "serverAddressBox")->setText(" play.example.org ");
        } else if (target == "world") {
            child<QRadioButton>(dialog, "worldTarget")->setChecked(true);
        }
        child<QLineEdit>(dialog, "instNameTextBox")->setText(typedName);
        child<QCheckBox>(dialog, "overrideAccountCheckbox")->setChecked(overrideAccount);
        // createShortcut() is called directly below, which bypasses the button, so the button's
        // state needs a check of its own.
        QVERIFY(ok(dialog)->isEnabled());
        dialog.createShortcut();
        // Checked before the file, so a failed write reports the dialog's own message and not
        // merely a missing entry.
        QVERIFY2(m_shortcuts.criticals.isEmpty(), qPrintable(m_shortcuts.criticals.join(" / ")));
        const QString entry = path("home/Desktop/" + file + ".desktop");
        QVERIFY2(QFileInfo::exists(entry), qPrintable(entry));
        QCOMPARE(execOf(entry),
                 quoted(QStringList{ "/opt/quorvale/bin/quorvale-launcher", "--launch", m_instance->uuid() } + extra));
    }

    void otherGoesThroughTheSaveDialog()
    {
        // With flatpak set, "Other..." is the default location, so createShortcut() takes the
        // route through chooseSavePath() with no selection made here.
        m_shortcuts.flatpak = true;
        m_shortcuts.chosen = path("elsewhere/launch.desktop");
        QDir().mkpath(path("elsewhere"));
        CreateShortcutDialog dialog(shortcutServices(), m_instance.get());
        dialog.createShortcut();
        // The fake answers from a zero timer, so nothing can be written until the event loop
        // turns, which QTRY_VERIFY then lets it do.
        QVERIFY(!QFileInfo::exists(path("elsewhere/launch.desktop")));
        QTRY_VERIFY(QFileInfo::exists(path("elsewhere/launch.desktop")));
    }

    // The notice after a shortcut is made opens once the dialog has closed
    // and is going: it belongs to the window below, not to the dialog.
    void noticeOutlivesTheDialog_data()
    {
        QTest::addColumn<QString>("where");
        QTest::newRow("desktop") << "Desktop";
        QTest::newRow("applications") << "Applications";
    }
    void noticeOutlivesTheDialog()
    {
        QFETCH(QString, where);
        m_shortcuts.noticeParents.clear();
        QDir().mkpath(path("home/.local/share/applications"));
        QWidget window;
        auto* dialog = new CreateShortcutDialog(shortcutServices(), m_instance.get(), &window);
        auto* box = child<QComboBox>(*dialog, "saveTargetSelectionBox");
        // findText() gives -1 for a missing entry, which would clear the selection; the comparison
        // below then fails instead of testing another location.
        box->setCurrentIndex(box->findText(where));
        QCOMPARE(box->currentText(), where);
        dialog->createShortcut();
        // Deleted before the check on purpose: had the notice been parented to the dialog, the
        // guarded pointer would now be null and differ from the window.
        delete dialog;
        QCOMPARE(m_shortcuts.noticeParents.size(), 1);
        QCOMPARE(m_shortcuts.noticeParents.first().data(), &window);
    }

    void answerAfterTheDialogWentWritesNothing()
    {
        m_shortcuts.chosen = path("elsewhere/launch.desktop");
        QDir().mkpath(path("elsewhere"));
        auto dialog = std::make_unique<CreateShortcutDialog>(shortcutServices(), m_instance.get());
        dialog->createShortcut();
        dialog.reset();
        // Zero timers fire in order: once this one ran, the answer would have too.
        bool flushed = false;
        QTimer::singleShot(0, [&flushed] { flushed = true; });
        QTRY_VERIFY(flushed);
        QVERIFY(!QFileInfo::exists(path("elsewhere/launch.desktop")));
    }
};

QTEST_MAIN(CreateShortcutDialogTest)
#include "CreateShortcutDialogTest.moc"
