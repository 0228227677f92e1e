/*
 * Opens a JavaSettingsWidget over settings in a temporary INI file and checks what it loads, how
 * its controls affect one another and what saveSettings writes back. Before each test, init
 * registers the launcher keys with known defaults and puts fake services in place for the global
 * settings and the amount of memory, so results do not hang on the machine's RAM. Stored values
 * are set before the widget is built, since it loads them then. Most tests use the launcher-wide
 * mode; the last passes an instance, whose own settings can override the launcher's.
 */
#include "ui/widgets/JavaSettingsWidget.h"

#include "InstalledUiServices.h"
#include "DialogAnswers.h"
#include "NestedLoop.h"
#include "core/settings/INISettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/steps/LaunchStepServices.h"
#include "ui/SettingsServices.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace javasettingswidgettest {
// Hands out the settings object of the running test without owning it. The pointer is null until
// init sets it.
class FakeSettingsServices : public SettingsServices {
public:
    SettingsObject* settings = nullptr;
    SettingsObject* globalSettings() override { return settings; }
};

class FakeMemory : public LaunchStepServices {
public:
    // Read anew on each call, so a test can change it although the fake is already installed.
    quint64 total = 16384;
    quint64 totalRamMiB() override { return total; }
};
}  // namespace javasettingswidgettest

using namespace javasettingswidgettest;

class JavaSettingsWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Rebuilt for each test. The fake services and the instance test hold raw pointers to it, so
    // it must outlive both.
    std::unique_ptr<INISettingsObject> m_settings;
    FakeSettingsServices m_services;
    FakeMemory m_memory;
    // The guards are declared after the fakes they point to, so they are also destroyed before
    // them.
    std::optional<SettingsServices::Scoped> m_servicesGuard;
    std::optional<LaunchStepServices::Scoped> m_memoryGuard;

private slots:
    void init()
    {
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath(QStringLiteral("launcher.cfg")));
        for (const char* key : { "JavaPath", "JvmArgs" })
            m_settings->registerSetting(QLatin1String(key), QString());
        for (const char* key : { "IgnoreJavaCompatibility", "IgnoreJavaWizard" })
            m_settings->registerSetting(QLatin1String(key), false);
        m_settings->registerSetting(QStringLiteral("AutomaticJavaSwitch"), true);
        m_settings->registerSetting(QStringLiteral("AutomaticJavaDownload"), true);
        m_settings->registerSetting(QStringLiteral("PinnedJavaPaths"), QStringLiteral("{}"));
        // The list gives one setting two key names. The tests read and write it by the first.
        m_settings->registerSetting(QStringList{ QStringLiteral("MinMemAlloc"), QStringLiteral("MinMemoryAlloc") }, 512);
        m_settings->registerSetting(QStringList{ QStringLiteral("MaxMemAlloc"), QStringLiteral("MaxMemoryAlloc") }, 4096);
        m_settings->registerSetting(QStringLiteral("PermGen"), 128);
        m_settings->registerSetting(QStringLiteral("LowMemWarning"), true);
        // The fake gets its settings before the guard installs it, so it never answers with the
        // object of an earlier test.
        m_services.settings = m_settings.get();
        // One test object serves the whole run, so a total set by an earlier memoryNotice row has
        // to be undone.
        m_memory.total = 16384;
        m_servicesGuard.emplace(&m_services);
        m_memoryGuard.emplace(&m_memory);
    }

    // Undoes init in reverse: the services are withdrawn first, so nothing can reach the settings
    // through them once these are deleted. The file goes last, so the next test starts from the
    // defaults.
    void cleanup()
    {
        m_memoryGuard.reset();
        m_servicesGuard.reset();
        m_settings.reset();
        QFile::remove(m_dir.filePath(QStringLiteral("launcher.cfg")));
    }

    void globalModeHidesInstanceControls()
    {
        JavaSettingsWidget widget(installedUiServices());
        // Children of a window that is not shown are never visible, so without this the isVisible
        // checks would say nothing about the widget's mode.
        widget.show();
        QVERIFY(!widget.findChild<QPushButton*>(QStringLiteral("javaDownloadBtn"))->isVisible());
        QVERIFY(widget.findChild<QGroupBox*>(QStringLiteral("pinnedJavaGroupBox"))->isVisible());
        // There is nothing to override in launcher-wide mode, so the memory group has no check
        // box.
        QVERIFY(!widget.findChild<QGroupBox*>(QStringLiteral("memoryGroupBox"))->isCheckable());
    }

    void autodetectCascade()
    {
        JavaSettingsWidget widget(installedUiServices());
        auto* detect = widget.findChild<QCheckBox*>(QStringLiteral("autodetectJavaCheckBox"));
        auto* download = widget.findChild<QCheckBox*>(QStringLiteral("autodownloadJavaCheckBox"));
        auto* pinned = widget.findChild<QGroupBox*>(QStringLiteral("pinnedJavaGroupBox"));
        QVERIFY(detect->isChecked() && download->isChecked());
        // Switching detection off clears the download box and disables it together with the pinned
        // paths.
        detect->setChecked(false);
        QVERIFY(!download->isChecked());
        QVERIFY(!download->isEnabled());
        QVERIFY(!pinned->isEnabled());
        detect->setChecked(true);
        QVERIFY(download->isEnabled());
        QVERIFY(pinned->isEnabled());
        // Switching detection on again only enables the download box. Its earlier tick does not
        // come back, and the user has to set it.
        QVERIFY(!download->isChecked());
    }

    // The cascade belongs to the user's click, not to loading. A stored pair of switch off and
    // download on is shown as it is, and saving without a change must not rewrite it.
    void switchOffWithDownloadOnKeepsBoth()
    {
        m_settings->set(QStringLiteral("AutomaticJavaSwitch"), false);
        m_settings->set(QStringLiteral("AutomaticJavaDownload"), true);
        JavaSettingsWidget widget(installedUiServices());
        auto* download = widget.findChild<QCheckBox*>(QStringLiteral("autodownloadJavaCheckBox"));
        QVERIFY(download->isChecked());
        QVERIFY(!download->isEnabled());
        widget.saveSettings();
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), false);
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaDownload")).toBool(), true);
    }

    // Both directions are covered. The stored 4096 and 1024 load as 1024 and 4096; then 2048 and
    // 1024, entered the wrong way round, are saved as 1024 and 2048.
    void memoryIsSwapped()
    {
        m_settings->set(QStringLiteral("MinMemAlloc"), 4096);
        m_settings->set(QStringLiteral("MaxMemAlloc"), 1024);
        JavaSettingsWidget widget(installedUiServices());
        QCOMPARE(widget.findChild<QSpinBox*>(QStringLiteral("minMemSpinBox"))->value(), 1024);
        QCOMPARE(widget.findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->value(), 4096);
        // The spin boxes accept a minimum above the maximum while editing; the order is put right
        // on saving.
        widget.findChild<QSpinBox*>(QStringLiteral("minMemSpinBox"))->setValue(2048);
        widget.findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->setValue(1024);
        widget.saveSettings();
        QCOMPARE(m_settings->get(QStringLiteral("MinMemAlloc")).toInt(), 1024);
        QCOMPARE(m_settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 2048);
    }

    void memoryNotice_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("notice");
        // The limit itself brings no notice: 900 of 1000 is exactly 90 percent, and 901 is the
        // first value that does.
        QTest::newRow("exactly 90 percent") << quint64(1000) << 8 << 900 << "";
        QTest::newRow("above 90 percent") << quint64(1000) << 8 << 901 << "close to";
        // Taking all the memory already counts as exceeding it, not just as coming close.
        QTest::newRow("all of it") << quint64(1000) << 8 << 1000 << "exceeds";
        // The total is far larger than both values, so only their relation to each other can cause
        // this notice.
        QTest::newRow("below the minimum") << quint64(16384) << 2048 << 1024 << "below the minimum";
        // A total of 0 is handled like any other number, so every maximum lies above it.
        QTest::newRow("unknown total") << quint64(0) << 8 << 512 << "exceeds";
    }

    void memoryNotice()
    {
        QFETCH(quint64, total);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, notice);
        m_memory.total = total;
        JavaSettingsWidget widget(installedUiServices());
        widget.show();
        widget.findChild<QSpinBox*>(QStringLiteral("minMemSpinBox"))->setValue(minimum);
        widget.findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->setValue(maximum);
        auto* label = widget.findChild<QLabel*>(QStringLiteral("labelMaxMemNotice"));
        // An empty expected notice stands for a hidden label; the text is compared only when one
        // is due.
        QCOMPARE(label->isVisible(), !notice.isEmpty());
        if (!notice.isEmpty())
            QVERIFY2(label->text().contains(notice), qPrintable(label->text()));
    }

    void argumentsJoinLines()
    {
        JavaSettingsWidget widget(installedUiServices());
        widget.findChild<QPlainTextEdit*>(QStringLiteral("jvmArgsTextBox"))->setPlainText(QStringLiteral("-Da=1\n-Db=2  \n-Dc=3"));
        widget.saveSettings();
        // Each line feed becomes one space and nothing is trimmed: the two spaces after -Db=2 and
        // the one from the line feed make three.
        QCOMPARE(m_settings->get(QStringLiteral("JvmArgs")).toString(), QStringLiteral("-Da=1 -Db=2   -Dc=3"));
    }

    // The saved column is compared as an exact string, so it also fixes the compact JSON form and
    // the order of the keys.
    void pinnedPathsSave_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("java8");
        QTest::addColumn<QString>("java17");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<bool>("warns");
        QTest::newRow("nothing") << "{}" << "" << "" << "{}" << false;
        // A path of spaces counts as empty and leaves no entry.
        QTest::newRow("blank row") << "{}" << "   " << "" << "{}" << false;
        // The name is trimmed and stored as typed, not replaced by the path it resolves to. No
        // warning is expected because "sh" can be found on the search path, so these rows need a
        // system that has it.
        QTest::newRow("bare name on the path") << "{}" << "" << "  sh  " << "{\"17\":\"sh\"}" << false;
        // The entry for 11 is not edited here and has to survive next to the new one.
        QTest::newRow("hand-written pin kept") << "{\"11\":\"/opt/j11/bin/java\"}" << "" << "sh" << "{\"11\":\"/opt/j11/bin/java\",\"17\":\"sh\"}"
                                               << false;
        // A path that does not exist is saved all the same; the user is only warned.
        QTest::newRow("missing pin") << "{}" << "/nowhere/java" << "" << "{\"8\":\"/nowhere/java\"}" << true;
    }

    void pinnedPathsSave()
    {
        QFETCH(QString, stored);
        QFETCH(QString, java8);
        QFETCH(QString, java17);
        QFETCH(QString, saved);
        QFETCH(bool, warns);
        m_settings->set(QStringLiteral("PinnedJavaPaths"), stored);
        JavaSettingsWidget widget(installedUiServices());
        widget.findChild<QLineEdit*>(QStringLiteral("pinnedJava8PathTextBox"))->setText(java8);
        widget.findChild<QLineEdit*>(QStringLiteral("pinnedJava17PathTextBox"))->setText(java17);
        DialogAnswers answers;
        // Prepares the reply by dialog title. Rows without a warning never use it, and the title
        // check below proves that no dialog appeared.
        answers.answers["Pinned Java Installations"] = QMessageBox::Ok;
        // Saving must return without waiting for the warning, so a dialog that ran its own event
        // loop inside saveSettings would fail here.
        QVERIFY(!spinsEventLoop([&] { widget.saveSettings(); }));
        QCOMPARE(answers.titles(), warns ? QStringList{ "Pinned Java Installations" } : QStringList());
        if (warns) {
            QVERIFY(answers.seen.first().text.contains(QStringLiteral("Java 8: /nowhere/java")));
            // The dialog goes away only when events are processed, so this retries for a while
            // instead of checking once.
            QTRY_VERIFY(!answers.openedDialogs.first());
        }
        QCOMPARE(m_settings->get(QStringLiteral("PinnedJavaPaths")).toString(), saved);
    }

    // With detection off the pinned rows cannot be edited, yet they are still filled and written
    // back. Otherwise saving in that state would wipe the stored pins.
    void disabledRowsStillLoadAndSave()
    {
        m_settings->set(QStringLiteral("AutomaticJavaSwitch"), false);
        m_settings->set(QStringLiteral("PinnedJavaPaths"), QStringLiteral("{\"21\":\"sh\"}"));
        JavaSettingsWidget widget(installedUiServices());
        auto* row = widget.findChild<QLineEdit*>(QStringLiteral("pinnedJava21PathTextBox"));
        QVERIFY(!row->isEnabled());
        QCOMPARE(row->text(), QStringLiteral("sh"));
        widget.saveSettings();
        QCOMPARE(m_settings->get(QStringLiteral("PinnedJavaPaths")).toString(), QStringLiteral("{\"21\":\"sh\"}"));
    }

    void instanceMode()
    {
        const QString folder = m_dir.filePath(QStringLiteral("instance"));
        QVERIFY(QDir().mkpath(folder));
        auto settings = std::make_shared<INISettingsObject>(folder + QStringLiteral("/instance.cfg"));
        MinecraftInstance instance(m_settings.get(), settings, folder);
        // Registers the instance's keys, including the override switches, before any of them is
        // set below.
        instance.registerInstanceSettings();
        settings->set(QStringLiteral("AutomaticJava"), true);
        settings->set(QStringLiteral("OverrideMemory"), true);
        // Differs from the launcher's default of 4096, so a value from the instance can be told
        // from one that falls through.
        settings->set(QStringLiteral("MaxMemAlloc"), 3000);

        JavaSettingsWidget widget(installedUiServices(), &instance);
        widget.show();
        QVERIFY(widget.findChild<QPushButton*>(QStringLiteral("javaDownloadBtn"))->isVisible());
        // These options apply to the whole launcher and are hidden for a single instance.
        for (const char* name : { "skipWizardCheckBox", "autodetectJavaCheckBox", "autodownloadJavaCheckBox" })
            QVERIFY(!widget.findChild<QCheckBox*>(QLatin1String(name))->isVisible());
        QVERIFY(!widget.findChild<QGroupBox*>(QStringLiteral("pinnedJavaGroupBox"))->isVisible());

        // The automatic Java step's own write shows without clearing its mark.
        settings->set(QStringLiteral("OverrideJavaLocation"), true);
        settings->set(QStringLiteral("JavaPath"), QStringLiteral("/opt/auto/bin/java"));
        auto* path = widget.findChild<QLineEdit*>(QStringLiteral("javaPathTextBox"));
        // The open widget follows changes made to the settings from outside, without being built
        // again.
        QCOMPARE(path->text(), QStringLiteral("/opt/auto/bin/java"));
        QVERIFY(widget.findChild<QGroupBox*>(QStringLiteral("javaInstallationGroupBox"))->isChecked());
        QCOMPARE(settings->get(QStringLiteral("AutomaticJava")).toBool(), true);
        // The user's typing clears it at once, before any save.
        QTest::keyClick(path, Qt::Key_A);
        // The key press counts as an edit by the user. QLineEdit tells that apart from text set by
        // the program, as happened above.
        QCOMPARE(settings->get(QStringLiteral("AutomaticJava")).toBool(), false);

        // An unchecked memory group drops the override: later launcher-wide changes show through.
        widget.findChild<QGroupBox*>(QStringLiteral("memoryGroupBox"))->setChecked(false);
        widget.saveSettings();
        QCOMPARE(settings->get(QStringLiteral("OverrideMemory")).toBool(), false);
        // Switching the override back on shows whether the instance's 3000 was really removed. Had
        // it only been masked, it would return here instead of the launcher's 5000.
        settings->set(QStringLiteral("OverrideMemory"), true);
        m_settings->set(QStringLiteral("MaxMemAlloc"), 5000);
        QCOMPARE(settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 5000);
    }
};

// Widgets need the QApplication that this main function creates.
QTEST_MAIN(JavaSettingsWidgetTest)
#include "JavaSettingsWidgetTest.moc"
