/*
 * Runs two whole routes through the dialogs with real files. In the first, a page offers a zip
 * archive, the new instance dialog collects name, group, folder and icon, and the instance list
 * wraps and runs the resulting task. In the second, the shortcut dialog writes a desktop entry,
 * whose Exec value is split by a small reader and started as a process; a script records the
 * arguments it received. Modal dialogs are answered by handlers queued before the step that opens
 * them.
 */
#include "InstalledUiServices.h"
#include "ui/dialogs/CreateShortcutDialog.h"
#include "ui/dialogs/NewInstanceDialog.h"

#include "DialogAnswers.h"
#include "WorldFixtures.h"
#include "core/archives/ArchiveFixtures.h"
#include "game/GameFixtures.h"

#include "auth/AccountList.h"
#include "game/controller/LaunchServices.h"
#include "instances/IconList.h"
#include "instances/InstanceImportTask.h"
#include "instances/InstanceList.h"
#include "instances/ShortcutServices.h"
#include "support/NewInstanceSettings.h"
#include "support/TestServices.h"
#include "support/TestStagingPolicy.h"
#include "ui/dialogs/IconPickerDialog.h"
#include "ui/dialogs/NewInstancePageMakers.h"
#include "ui/pages/BasePage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <optional>

namespace {

// A page that offers the pack archive the test wrote, as an import page does.
class PackPage : public QWidget, public BasePage {
public:
    explicit PackPage(NewInstanceDialog* dialog) : m_dialog(dialog) {}
    QString id() const override { return QStringLiteral("import"); }
    QString displayName() const override { return QStringLiteral("Import"); }
    QIcon icon() const override { return {}; }
    void offer(const QString& archive)
    {
        // The first string is what the dialog then shows as the suggested name. The page keeps no
        // pointer to the task; the test later gets it from the dialog with takeCreationTask().
        m_dialog->setCreationTask("Archived Pack", "1.2", new InstanceImportTask(QUrl::fromLocalFile(archive), false));
    }

private:
    NewInstanceDialog* m_dialog;
};

// Makes the page and remembers it, so the test can reach it once the dialog has been built. The
// function it returns captures this object, which therefore has to live as long as that function
// may be called.
struct PackPageMaker : NewInstancePageMakers {
    PackPage* page = nullptr;
    QList<NewInstancePageMaker> makers() const override
    {
        return { { "import", [this](NewInstanceDialog* dialog) -> BasePage* {
                      // makers() is const, so the pointer is stored through a const_cast. That is
                      // valid because the test's maker object is not itself const.
                      return const_cast<PackPageMaker*>(this)->page = new PackPage(dialog);
                  } } };
    }
};

// Reports the quick play trait unconditionally, so that the world target is available as soon as a
// world exists.
class DialogsEndToEndQuickPlayInstance : public MinecraftInstance {
public:
    using MinecraftInstance::MinecraftInstance;
    QSet<QString> traits() const override { return { QStringLiteral("feature:is_quick_play_singleplayer") }; }
};

// The program the shortcut starts: the test's own script.
struct ScriptShortcuts : ShortcutServices {
    QString program;
    // Collected instead of shown, so a failed write ends the wait in the test and supplies its
    // failure text.
    QStringList criticals;
    QString programPath() const override { return program; }
    QString appImage() const override { return {}; }
    bool isFlatpak() const override { return false; }
    void critical(QWidget*, const QString& text) override { criticals << text; }
    void information(QWidget*, const QString&) override {}
};

struct AccountServices : LaunchServices {
    AccountList* list = nullptr;
    AccountList* accounts() override { return list; }
};

// The words of a desktop entry's Exec value, as a desktop reads them: the
// string escapes first, then the quoting, then "%%".
QStringList execWords(const QString& value)
{
    // Two passes, as the escapes are layered. Four backslashes inside quotes in the file become
    // two in the first pass and one in the second. Doing both at once would mistake an escaped
    // backslash for the start of a quoting escape.
    QString plain;
    for (int i = 0; i < value.size(); ++i) {
        // A backslash that is the last character has nothing to escape and is kept as it is.
        if (value.at(i) != '\\' || i + 1 == value.size()) {
            plain += value.at(i);
            continue;
        }
        const QChar next = value.at(++i);
        // Only s, n, t and r have a meaning of their own; before another character the backslash
        // just disappears, so a doubled one yields a single one.
        plain += next == 's' ? QChar(' ') : next == 'n' ? QChar('\n') : next == 't' ? QChar('\t') : next == 'r' ? QChar('\r') : next;
    }
    QStringList words;
    QString word;
    bool quoted = false;
    // Tells an empty quoted word from no word at all. A pair of quotes with nothing between them
    // sets it and so yields an empty argument, while a second space in a row adds nothing.
    bool started = false;
    for (int i = 0; i < plain.size(); ++i) {
        const QChar c = plain.at(i);
        if (quoted) {
            if (c == '\\' && i + 1 < plain.size())
                word += plain.at(++i);
            else if (c == '"')
                quoted = false;
            else
                word += c;
        } else if (c == '"') {
            // A quote may also open in the middle of a word: a"b c"d is read as the one word ab
            // cd.
            quoted = started = true;
        } else if (c == ' ') {
            // A space ends a word only outside quotes. The percent signs are reduced once the word
            // is complete, so %%d becomes %d whether it was quoted or not.
            if (started)
                words << word.replace("%%", "%");
            word.clear();
            started = false;
        } else {
            word += c;
            started = true;
        }
    }
    // The last word has no space after it to end it, so it is added here.
    if (started)
        words << word.replace("%%", "%");
    return words;
}

} // namespace

// The dialogs as the program runs them: a page's pack through the new
// instance dialog into the instance list's staging, and shortcuts written by
// the shortcut dialog and then started as a desktop starts them.
class DialogsEndToEndTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_global;
    std::unique_ptr<IconList> m_icons;
    TestServices m_services;
    // Declared after the services it points to, so it is undone before they are destroyed.
    std::optional<InstanceServices::Scoped> m_installed;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Sends the desktop and data folders into the temporary directory, so the shortcut test
        // finds its entry under home/Desktop and leaves the user's real desktop alone.
        qputenv("HOME", path("home").toUtf8());
        qputenv("XDG_CONFIG_HOME", path("home/.config").toUtf8());
        qputenv("XDG_DATA_HOME", path("home/.local/share").toUtf8());
        QDir().mkpath(path("home/Desktop"));
        QDir().mkpath(path("home/.local/share/applications"));
        m_global = game_fixtures::makeGlobalSettings(path("global.cfg"));
        registerNewInstanceSettings(*m_global, path("instances"));
        QIcon::setThemeSearchPaths({ QStringLiteral(":/icons") });
        QIcon::setThemeName(QStringLiteral("zentrik"));
        m_icons = std::make_unique<IconList>(QStringList{ QStringLiteral(":/icons/zentrik/scalable/instances/"),
                                                          QStringLiteral(":/icons/zentrik/128x128/instances/") },
                                             path("icons"));
        m_services.global = m_global.get();
        m_services.iconList = m_icons.get();
        m_installed.emplace(&m_services);
    }
    void cleanup()
    {
        m_installed.reset();
        m_icons.reset();
        m_global.reset();
        // The temporary directory is shared by all rows and tests, so a Play.desktop left from one
        // row would satisfy the wait of the next.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
    }

    void offeredPackBecomesAStagedInstance()
    {
        // Both folders must exist first: canonicalPath() returns an empty string for a missing
        // one. Canonical paths are used so that a symbolic link in the temporary path cannot upset
        // the later comparison.
        QDir().mkpath(path("instances"));
        QDir().mkpath(path("second"));
        const QString second = QDir(path("second")).canonicalPath();
        m_global->set("AdditionalInstanceDirs", QStringList{ second });
        InstanceList list(m_global.get(), { QDir(path("instances")).canonicalPath(), second });
        // Keeps the group file inside the temporary directory as well; it is set before loadList()
        // runs.
        list.setGroupFilePathForTests(path("instgroups.json"));
        list.loadList();
        m_services.list = &list;
        TestStagingPolicy policy;
        const StagingPolicy::Scoped policyInstalled(&policy);
        PackPageMaker maker;
        // Installed before the dialog is constructed, since the dialog creates its pages then, as
        // the check on maker.page right after it shows.
        const NewInstancePageMakers::Scoped makersInstalled(&maker);
        // The archive brings a name and an icon of its own.
        const QString archive = path("pack.zip");
        QVERIFY(Fixture::write(archive, { Fixture::file("instance.cfg", "name=Inside\niconKey=flame\n"),
                                          Fixture::file("minecraft/options.txt", "fov:1.0\n") }));

        NewInstanceDialog dialog{ NewInstanceDialog::Services{ installedUiServices() } };
        QVERIFY(maker.page);
        maker.page->offer(archive);
        auto* name = dialog.findChild<QLineEdit*>("instNameTextBox");
        QCOMPARE(name->text(), QString("Archived Pack"));
        name->clear();
        // Simulated key presses count as edits by the user, which setText() does not; the line
        // edit signals the two differently. This is what the typed name needs to win over the one
        // in the archive.
        QTest::keyClicks(name, "Weekend World");
        auto* group = dialog.findChild<QComboBox*>("groupBox");
        group->lineEdit()->setText("Adventures");
        // Index 1 is the second root; the finished instance is expected in that folder and not in
        // the default one.
        dialog.findChild<QComboBox*>("instDirBox")->setCurrentIndex(1);
        DialogAnswers answers;
        // Queued before the click that brings up the picker. The count of pending answers falls to
        // 0 once the handler has been used, which shows that the picker really opened.
        answers.next<IconPickerDialog>([](IconPickerDialog* picker) {
            picker->selectedIconKey = "grass";
            picker->accept();
        });
        dialog.findChild<QToolButton*>("iconButton")->click();
        QTRY_COMPARE(answers.pending(), 0);
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));

        // Takes the task out of the dialog, and the list wraps it in a staging task. The wrapper
        // is what gets started, and the test owns it.
        InstanceTask* task = dialog.takeCreationTask();
        QVERIFY(task);
        std::unique_ptr<Task> staging(list.wrapInstanceTask(task));
        // The spy is attached before start(), so an immediate finish is recorded too.
        QSignalSpy finished(staging.get(), &Task::finished);
        staging->start();
        // Asks isFinished() first, because wait() looks for a new signal and would run into its 20
        // seconds if the task had ended within start().
        QVERIFY(staging->isFinished() || finished.wait(20000));
        QVERIFY2(staging->wasSuccessful(), qPrintable(staging->failReason()));
        // The list is local to this function, so the shared services let go of it.
        m_services.list = nullptr;

        QCOMPARE(list.count(), 1);
        BaseInstance* instance = list.at(0);
        QCOMPARE(QFileInfo(instance->instanceRoot()).dir().canonicalPath(), second);
        // The archive's instance.cfg says Inside and flame; what the user typed and picked takes
        // precedence over both.
        QCOMPARE(instance->name(), QString("Weekend World"));
        QCOMPARE(instance->iconKey(), QString("grass"));
        QCOMPARE(list.getInstanceGroup(instance->id()), QString("Adventures"));
        // The game files must come from the archive unchanged, even though its name and icon were
        // overridden.
        QCOMPARE(TestFiles::read(instance->instanceRoot() + "/minecraft/options.txt"), QByteArray("fov:1.0\n"));
        // Nothing went to the default root, and no staging is left.
        QCOMPARE(QDir(path("instances")).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{});
        QCOMPARE(QDir(second + "/.tmp").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
    }

    void shortcutStartsTheProgram_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QStringList>("arguments");  // after "--launch <id>"
        QTest::newRow("server") << "server" << "play.example.org:25565"
                                << QStringList{ "--server", "play.example.org:25565" };
        // Mixes what needs care in an Exec value: outer spaces, double quotes, a dollar sign, a
        // percent sign and one backslash (doubled in the source). The program must receive it
        // character for character.
        QTest::newRow("server with odd characters") << "server" << " a \"b\" $c %d \\e "
                                                    << QStringList{ "--server", " a \"b\" $c %d \\e " };
        QTest::newRow("world by its folder") << "world" << "" << QStringList{ "--world", "world-folder" };
    }
    void shortcutStartsTheProgram()
    {
        QFETCH(QString, target);
        QFETCH(QString, address);
        // The program stand-in writes each argument on a line of its own.
        const QString script = path("bin/launcher");
        const QString out = path("arguments.txt");
        // The "$@" keeps each argument whole, so spaces within one do not split it, and printf
        // repeats its format for each. Only %1 is replaced by arg(); the %s has no digit and stays
        // for the shell.
        QVERIFY(TestFiles::write(script, QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1'\n").arg(out).toUtf8()));
        // The script needs the execute bit to be started directly.
        QVERIFY(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ScriptShortcuts shortcuts;
        shortcuts.program = script;
        const ShortcutServices::Scoped shortcutsInstalled(&shortcuts);
        // An empty account list, in keeping with the expected arguments, which contain no
        // --profile.
        AccountList accounts;
        AccountServices launch;
        launch.list = &accounts;
        const LaunchServices::Scoped launchInstalled(&launch);

        const QString folder = game_fixtures::makeInstanceFolder(path("instances"), "pack");
        DialogsEndToEndQuickPlayInstance instance(m_global.get(), std::make_shared<INISettingsObject>(folder + "/instance.cfg"), folder);
        instance.setName("My Pack");
        // A level name unlike its folder.
        WorldFixtures::makeWorldFolder(instance.savesDir(), "world-folder", WorldFixtures::levelDat("Castle Build", 1));

        DialogAnswers answers;
        // Queued before openFor(), which opens the dialog. The location is left at its default,
        // the desktop, and the typed name Play gives the file name Play.desktop.
        answers.next<CreateShortcutDialog>([&](CreateShortcutDialog* dialog) {
            dialog->findChild<QCheckBox*>("targetCheckbox")->setChecked(true);
            if (target == "server") {
                dialog->findChild<QRadioButton*>("serverTarget")->setChecked(true);
                dialog->findChild<QLineEdit*>("serverAddressBox")->setText(address);
            } else {
                dialog->findChild<QRadioButton*>("worldTarget")->setChecked(true);
            }
            dialog->findChild<QLineEdit*>("instNameTextBox")->setText("Play");
            dialog->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Ok)->click();
        });
        const UiServices ui = installedUiServices();
        CreateShortcutDialog::openFor({ ui.instances, ui.shortcuts, ui.launch, ui.files }, &instance, nullptr);
        const QString entry = path("home/Desktop/Play.desktop");
        // Waits for either outcome, so a reported error ends the wait at once and the next line
        // prints its text.
        QTRY_VERIFY2_WITH_TIMEOUT(QFileInfo::exists(entry) || !shortcuts.criticals.isEmpty(), qPrintable(entry), 20000);
        QVERIFY2(shortcuts.criticals.isEmpty(), qPrintable(shortcuts.criticals.join(" / ")));
        QCOMPARE(answers.pending(), 0);
        QString exec;
        // Other lines leave exec as it was; the prefix of five characters is cut from the line
        // that matches.
        for (const QString& line : QString::fromUtf8(TestFiles::read(entry)).split('\n'))
            exec = line.startsWith("Exec=") ? line.mid(5) : exec;
        const QStringList words = execWords(exec);
        QVERIFY(!words.isEmpty());
        QCOMPARE(words.first(), script);
        // Starts the program with a list of arguments and no shell, so each word arrives as
        // execWords() produced it and nothing is expanded a second time.
        QCOMPARE(QProcess::execute(words.first(), words.mid(1)), 0);
        QStringList received = QString::fromUtf8(TestFiles::read(out)).split('\n');
        // The script ends each argument with a newline, so splitting leaves one empty piece at the
        // end: two arguments give three pieces. It is checked and removed before the comparison.
        QCOMPARE(received.takeLast(), QString());
        QFETCH(QStringList, arguments);
        QCOMPARE(received, QStringList({ "--launch", instance.uuid() }) + arguments);
    }
};

QTEST_MAIN(DialogsEndToEndTest)
#include "DialogsEndToEndTest.moc"
