/*
 * Drives a settings page for sorting, update options, console limits and the folders the program
 * uses, and checks what it shows and what apply() writes. Update options go to an updater object
 * and not to the settings, so a recording updater stands in for it, except in one test that uses
 * the real one with its file. Folder tests feed a fake chooser and answer the message boxes, and
 * both must be ready before the click. The current folder is a "data" folder inside the temporary
 * one, since the page resolves and shortens paths against it.
 */
#include "FakeFileChooser.h"
#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "SettingsFixtures.h"
#include "TestFiles.h"

#include "application/ApplicationSettingsServices.h"
#include "application/KelvoExternalUpdater.h"
#include "ui/pages/global/LauncherPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>

using namespace settings_fixtures;

namespace {
// Takes the services installed at the time of the call, so pages must be built after init() has
// run.
LauncherPage::Services launcherPageServices()
{
    const UiServices ui = installedUiServices();
    return { .settings = ui.settings, .files = ui.files };
}
}  // namespace

class LauncherPageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Restored at the end, so that the process is not left in a folder that m_dir deletes.
    QString m_oldCwd;
    std::unique_ptr<INISettingsObject> m_settings;
    std::unique_ptr<FakeSettingsServices> m_fake;
    std::optional<SettingsServices::Scoped> m_installed;
    // Shared by all tests of the run, hence the reset in init().
    RecordingUpdater m_updater;

    template <class T>
    static T* child(QWidget& page, const char* name)
    {
        return page.findChild<T*>(QLatin1String(name));
    }

    // Answers the next message box and records its texts.
    static void answerBox(DialogAnswers& answers, QMessageBox::StandardButton button, QStringList* seen)
    {
        // The handler runs later, when a box appears, so the list behind the pointer must live
        // until then. It records the main text and the informative text with a bar between them.
        answers.next<QMessageBox>([button, seen](QMessageBox* box) {
            *seen << box->text() + QLatin1Char('|') + box->informativeText();
            // Closes the box with the button's value as its result, without a simulated click.
            box->done(button);
        });
    }

private slots:
    void initTestCase()
    {
        m_oldCwd = QDir::currentPath();
        QDir().mkpath(m_dir.filePath(QStringLiteral("data")));
        QDir::setCurrent(m_dir.filePath(QStringLiteral("data")));
    }

    void cleanupTestCase() { QDir::setCurrent(m_oldCwd); }

    void init()
    {
        m_settings = makeGlobalSettings(settingsPath(m_dir));
        m_fake = std::make_unique<FakeSettingsServices>();
        m_fake->settings = m_settings.get();
        // Drops the options and the calls recorded by the test before. Without this the exact
        // comparison of the call list would depend on the order of tests.
        m_updater = {};
        m_fake->updaterOptions = &m_updater;
        m_installed.emplace(m_fake.get());
    }

    void cleanup()
    {
        // The installation goes first and the settings last, because each one points at the next.
        m_installed.reset();
        m_fake.reset();
        m_settings.reset();
    }

    void sortingMode_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("written");
        QTest::newRow("last launch") << "LastLaunch" << "sortLastLaunchedBtn" << "LastLaunch";
        QTest::newRow("play time") << "Playtime" << "sortByPlaytimeBtn" << "Playtime";
        // Stored modes are matched with regard to case. "lastlaunch" is unknown, so the name
        // button is selected and apply() replaces the stored text with "Name".
        QTest::newRow("lower case") << "lastlaunch" << "sortByNameBtn" << "Name";
    }

    void sortingMode()
    {
        QFETCH(QString, stored);
        QFETCH(QString, button);
        QFETCH(QString, written);
        m_settings->set(QStringLiteral("InstSortMode"), stored);
        LauncherPage page(launcherPageServices());
        QVERIFY(page.findChild<QRadioButton*>(button)->isChecked());
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("InstSortMode")).toString(), written);
    }

    // Unlike the sorting mode, an unknown value here has no fallback: no button is checked, and
    // apply() leaves the setting as it was.
    void unknownRenamingModeIsLeftAlone()
    {
        m_settings->set(QStringLiteral("InstRenamingMode"), QStringLiteral("Sometimes"));
        LauncherPage page(launcherPageServices());
        for (const char* name : { "askToRenameDirBtn", "alwaysRenameDirBtn", "neverRenameDirBtn" })
            QVERIFY(!child<QRadioButton>(page, name)->isChecked());
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("InstRenamingMode")).toString(), QStringLiteral("Sometimes"));
    }

    void updateChannel_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("written");
        // Case does not matter when reading, but the small-letter form is written back.
        QTest::newRow("capital R") << "[\"Release\"]" << 1 << "[\"release\"]";
        // Order does not matter either: both names together select item 2, and they are written
        // with "release" first.
        QTest::newRow("beta then release") << "[\"beta\",\"release\"]" << 2 << "[\"release\", \"beta\"]";
        // A set that fits no item falls back to item 0, and applying then replaces it with "[]".
        // The same happens to "beta" alone and to text that is not JSON.
        QTest::newRow("three names") << "[\"release\",\"beta\",\"alpha\"]" << 0 << "[]";
        QTest::newRow("beta alone") << "[\"beta\"]" << 0 << "[]";
        QTest::newRow("not JSON") << "release" << 0 << "[]";
    }

    void updateChannel()
    {
        QFETCH(QString, stored);
        QFETCH(int, item);
        QFETCH(QString, written);
        m_settings->set(QStringLiteral("ModUpdateReleaseTypes"), stored);
        LauncherPage page(launcherPageServices());
        QCOMPARE(child<QComboBox>(page, "modUpdateChannelComboBox")->currentIndex(), item);
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("ModUpdateReleaseTypes")).toString(), written);
    }

    void metadataWarning()
    {
        // The setting says "disabled" while the box says "enabled", so true here means an
        // unchecked box, and the click ends with false stored.
        m_settings->set(QStringLiteral("ModMetadataDisabled"), true);
        LauncherPage page(launcherPageServices());
        // Needed for the checks on the warning, as a label in a window not shown is never visible.
        page.show();
        auto* box = child<QCheckBox>(page, "metadataEnableBtn");
        auto* warning = child<QLabel>(page, "metadataWarningLabel");
        QVERIFY(!box->isChecked());
        QVERIFY(warning->isVisible());
        box->click();
        QVERIFY(!warning->isVisible());
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("ModMetadataDisabled")).toBool(), false);
    }

    void updaterInterval_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<double>("written");
        // The field counts whole hours: 5400 / 3600 is 1.5, shown as 1 and written back as 3600.
        // Opening and applying the page therefore drops the half hour.
        QTest::newRow("an hour and a half") << 5400.0 << "Every 1 hours" << 3600.0;
        // Zero is not "Every 0 hours" but a text of its own.
        QTest::newRow("on launch") << 0.0 << "On Launch" << 0.0;
    }

    void updaterInterval()
    {
        QFETCH(double, seconds);
        QFETCH(QString, shown);
        QFETCH(double, written);
        m_updater.interval = seconds;
        m_updater.automatic = false;
        LauncherPage page(launcherPageServices());
        auto* spin = child<QSpinBox>(page, "updateIntervalSpinBox");
        QCOMPARE(spin->text(), shown);
        QVERIFY(!child<QCheckBox>(page, "autoUpdateCheckBox")->isChecked());
        page.apply();
        // Both options are written on apply() even if untouched, the automatic check before the
        // interval.
        QCOMPARE(m_updater.calls, (QStringList{ QStringLiteral("auto=0"), QStringLiteral("interval=%1").arg(written) }));
    }

    void noUpdater()
    {
        // Replaces what init() set, and must come before the page is built.
        m_fake->updaterOptions = nullptr;
        LauncherPage page(launcherPageServices());
        // Without showing the page the next check would pass for any group box.
        page.show();
        QVERIFY(!child<QGroupBox>(page, "updateSettingsBox")->isVisible());
        page.apply();
        // The recorder still exists but is no longer installed, so an empty list means apply() did
        // not write to it.
        QVERIFY(m_updater.calls.isEmpty());
    }

    // The real updater keeps the two options in its own file.
    void realUpdaterFile()
    {
        const QString data = m_dir.filePath(QStringLiteral("updater-data"));
        QDir().mkpath(data);
        KelvoExternalUpdater updater(nullptr, m_dir.path(), data);
        // The updater is reached through a function and not handed over directly.
        ExternalUpdaterOptions options([&updater]() -> ExternalUpdater* { return &updater; });
        m_fake->updaterOptions = &options;
        {
            // The page has a block of its own, so it is gone before the file is read and before
            // the updater and options it uses.
            LauncherPage page(launcherPageServices());
            child<QSpinBox>(page, "updateIntervalSpinBox")->setValue(5);
            child<QCheckBox>(page, "autoUpdateCheckBox")->setChecked(false);
            page.apply();
        }
        // Opens the file on its own, so the check does not rely on what the updater would report
        // about itself.
        QSettings file(QDir(data).filePath(QStringLiteral("dadidazarizer_update.cfg")), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("auto_check")).toBool(), false);
        // The field was set to 5 hours and the file holds seconds: 5 * 3600 = 18000.
        QCOMPARE(file.value(QStringLiteral("update_interval")).toInt(), 18000);
    }

    void lineLimitClamped()
    {
        m_settings->set(QStringLiteral("ConsoleMaxLines"), 5000);
        LauncherPage page(launcherPageServices());
        // 5000 lies below the lowest value the field accepts, so it is raised to 10000. Applying
        // then stores the raised value, although nobody edited the field.
        QCOMPARE(child<QSpinBox>(page, "lineLimitSpinBox")->value(), 10000);
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("ConsoleMaxLines")).toInt(), 10000);
    }

    void additionalFolderDuplicates_data()
    {
        QTest::addColumn<QString>("primary");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("text");
        // Both name one folder, so the comparison has to resolve the relative path against the
        // current folder first.
        QTest::newRow("relative against absolute") << "instances" << "<data>/instances"
                                                   << "This is already your primary instance directory.";
        // The list already holds "more", and "More" counts as the same folder even where the file
        // system tells them apart.
        QTest::newRow("case only") << "instances" << "<data>/More" << "This directory has already been added.";
    }

    void additionalFolderDuplicates()
    {
        QFETCH(QString, primary);
        QFETCH(QString, chosen);
        QFETCH(QString, text);
        // Asked from the process and not built from m_dir, so the path is spelled as the page sees
        // it even if the temporary folder lies behind a symbolic link.
        const QString data = QDir::currentPath();
        chosen.replace(QStringLiteral("<data>"), data);
        QDir().mkpath(chosen);
        m_settings->set(QStringLiteral("InstanceDir"), primary);
        m_settings->set(QStringLiteral("AdditionalInstanceDirs"), QStringList{ QStringLiteral("more") });
        FakeFileChooser chooser;
        FileChooser::Scoped scoped(&chooser);
        chooser.files = { chosen };
        LauncherPage page(launcherPageServices());
        DialogAnswers answers;
        child<QPushButton>(page, "addInstDirBtn")->click();
        QTRY_COMPARE(answers.boxes().size(), 1);
        QCOMPARE(answers.boxes().first().title + QLatin1Char('|') + answers.boxes().first().text,
                 QStringLiteral("Duplicate directory|") + text);
        // Waits until the box is closed, so that it does not outlast the page and the fakes of
        // this test.
        QTRY_VERIFY(answers.allClosed());
        // Still the one entry set above: the duplicate was not added.
        QCOMPARE(child<QListWidget>(page, "additionalInstDirsList")->count(), 1);
    }

    void foldersStoredRelativeOrAbsolute_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("stored");
        // A folder below the current one is shortened to a relative path, and one elsewhere stays
        // absolute.
        QTest::newRow("inside") << "<data>/icons2" << "icons2";
        QTest::newRow("outside") << "<outside>/icons3" << "<outside>/icons3";
    }

    void foldersStoredRelativeOrAbsolute()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, stored);
        // The markers stand for paths known only at run time. "icons2" contains neither and passes
        // through unchanged.
        for (QString* path : { &chosen, &stored }) {
            path->replace(QStringLiteral("<data>"), QDir::currentPath());
            path->replace(QStringLiteral("<outside>"), m_dir.filePath(QStringLiteral("outside")));
        }
        QDir().mkpath(chosen);
        FakeFileChooser chooser;
        FileChooser::Scoped scoped(&chooser);
        chooser.files = { chosen };
        LauncherPage page(launcherPageServices());
        child<QPushButton>(page, "iconsDirBrowseBtn")->click();
        QTRY_COMPARE(child<QLineEdit>(page, "iconsDirTextBox")->text(), stored);
        QCOMPARE(chooser.titles, QStringList{ QStringLiteral("Icons Folder") });
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("IconsDir")).toString(), stored);
    }

    // A "!" is asked about first, even inside a Flatpak sandbox.
    void riskyInstanceFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("flatpak");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("accepted");
        // Run as if in the sandbox to show that "!" brings its own question there and no second
        // one.
        QTest::newRow("bang, OK") << "bang!dir" << true << QMessageBox::Ok
                                  << "Do you really want to use this path? Selecting \"No\" will close this and not alter your "
                                     "instance path."
                                  << true;
        // After a refusal the field must show the old folder again.
        QTest::newRow("bang, cancel") << "bang!dir" << false << QMessageBox::Cancel
                                      << "Do you really want to use this path? Selecting \"No\" will close this and not alter "
                                         "your instance path."
                                      << false;
        // A folder under /run/user is one the Flatpak portal lent for the
        // session: asked about inside the sandbox only (no question: "").
        QTest::newRow("lent folder in flatpak, proceed") << "/run/user" << true << QMessageBox::Ok
                                                         << "Do you want to proceed anyway?" << true;
        QTest::newRow("lent folder in flatpak, cancel") << "/run/user" << true << QMessageBox::Cancel
                                                        << "Do you want to proceed anyway?" << false;
        // No box is expected, so the answer in this row is not used and the folder is taken
        // straight away.
        QTest::newRow("lent folder outside flatpak") << "/run/user" << false << QMessageBox::Cancel << "" << true;
    }

    void riskyInstanceFolder()
    {
        QFETCH(QString, folder);
        QFETCH(bool, flatpak);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, question);
        QFETCH(bool, accepted);
        m_fake->flatpak = flatpak;
        // An absolute folder is taken as it is, never made.
        const bool absolute = QDir::isAbsolutePath(folder);
        // Relative names are placed in the temporary folder, outside the data folder, so an
        // accepted path stays absolute in the field.
        const QString chosen = absolute ? folder : m_dir.filePath(folder);
        // "/run/user" is not present on every system, and the test does not create it, so those
        // rows are skipped where it is missing.
        if (absolute && !QDir(chosen).exists())
            QSKIP("No such folder on this machine");
        if (!absolute)
            QDir().mkpath(chosen);
        FakeFileChooser chooser;
        FileChooser::Scoped scoped(&chooser);
        chooser.files = { chosen };
        LauncherPage page(launcherPageServices());
        // Read before the click, as the value a refused folder must leave in place.
        const QString before = child<QLineEdit>(page, "instDirTextBox")->text();
        QStringList seen;
        DialogAnswers answers;
        // An answer is prepared only for rows that expect a question.
        if (!question.isEmpty())
            answerBox(answers, answer, &seen);
        child<QPushButton>(page, "instDirBrowseBtn")->click();
        if (!question.isEmpty())
            QTRY_COMPARE(seen.size(), 1);
        QTRY_VERIFY(answers.allClosed());
        QTRY_COMPARE(child<QLineEdit>(page, "instDirTextBox")->text(), accepted ? chosen : before);
        // Counts all dialogs, so a second question, or one in the row without any, fails here.
        QCOMPARE(answers.seen.size(), question.isEmpty() ? 0 : 1);
        // Compares the end only, since the recorded string begins with the box's main text and the
        // bar.
        if (!question.isEmpty())
            QVERIFY2(seen.first().endsWith(question), qPrintable(seen.first()));
    }

    // No answers are prepared, so an unexpected question would hold up the new path and the
    // comparison would time out.
    void plainFolderAsksNothingOutsideFlatpak()
    {
        const QString chosen = m_dir.filePath(QStringLiteral("plain"));
        QDir().mkpath(chosen);
        FakeFileChooser chooser;
        FileChooser::Scoped scoped(&chooser);
        chooser.files = { chosen };
        LauncherPage page(launcherPageServices());
        child<QPushButton>(page, "instDirBrowseBtn")->click();
        QTRY_COMPARE(child<QLineEdit>(page, "instDirTextBox")->text(), chosen);
    }

    void removeFolders()
    {
        m_settings->set(QStringLiteral("AdditionalInstanceDirs"), QStringList{ "a", "b", "c" });
        LauncherPage page(launcherPageServices());
        auto* list = child<QListWidget>(page, "additionalInstDirsList");
        // With nothing selected the remove button must leave all three entries alone.
        list->clearSelection();
        child<QPushButton>(page, "removeInstDirBtn")->click();
        QCOMPARE(list->count(), 3);
        // Takes the middle entry, so both neighbours and their order can be checked.
        list->item(1)->setSelected(true);
        child<QPushButton>(page, "removeInstDirBtn")->click();
        // The list in the settings is compared only after this call, which writes it. The entries
        // are plain names here and come back unchanged.
        page.apply();
        QCOMPARE(m_settings->get(QStringLiteral("AdditionalInstanceDirs")).toStringList(), (QStringList{ "a", "c" }));
    }
};

QTEST_MAIN(LauncherPageTest)
#include "LauncherPageTest.moc"
