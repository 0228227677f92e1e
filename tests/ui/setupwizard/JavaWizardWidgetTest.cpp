/*
 * Drives the Java page of the setup wizard, and the widget inside it, against faked services:
 * settings in a temporary INI file, a machine with a chosen amount of memory, and Javas that
 * FakeJava writes to disk. init() installs the fakes through scoped guards before each test
 * function or data row, and cleanup() removes them in the opposite order. The tests look up
 * controls by object name, change them as a user would, and wait with the QTRY macros where an
 * answer arrives through the event loop. Results are read from the widget's check status and
 * validation result, from dialogs, and from the settings stored when the page is left.
 */
#include "InstalledUiServices.h"
#include "ui/setupwizard/JavaWizardWidget.h"

#include "FakeJava.h"
#include "FakeJavaEnvironment.h"
#include "DialogAnswers.h"
#include "core/settings/INISettingsObject.h"
#include "game/steps/LaunchStepServices.h"
#include "javainstall/JavaInstall.h"
#include "javainstall/JavaInstallList.h"
#include "ui/widgets/VersionListView.h"
#include "ui/SettingsServices.h"
#include "ui/setupwizard/JavaWizardPage.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWizard>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace javawizardwidgettest {

// The Java page's services as the test has installed them.
JavaWizardWidget::Services javaWizardServices()
{
    // The values are passed by position, so their order has to match what Services expects.
    const UiServices ui = installedUiServices();
    return { ui.settings, ui.launchSteps, ui.files, ui.java, ui.meta, ui.downloadCenter };
}

class FakeSettingsServices : public SettingsServices {
public:
    // Borrowed from the fixture, which owns the object in m_settings. init() sets the pointer anew
    // for each row, because the object before it is gone by then.
    SettingsObject* settings = nullptr;
    SettingsObject* globalSettings() override { return settings; }
};

class FakeMemory : public LaunchStepServices {
public:
    // In MiB, so 16384 is 16 GiB. grading() overwrites it, which is why init() puts the value
    // back.
    quint64 total = 16384;
    quint64 totalRamMiB() override { return total; }
    // The found Javas; none unless a test fills it.
    JavaInstallList* found = nullptr;
    // Gives null unless showOver() has set a list. The list belongs to the test function that
    // called showOver().
    JavaInstallList* javaInstallList() override { return found; }
};
}  // namespace javawizardwidgettest

using namespace javawizardwidgettest;

// One object serves all test functions and rows, so whatever a row leaves in the members would
// reach the next one; init() and cleanup() renew that state. m_dir lasts for the whole run, and
// files written there by one row are still present in later rows.
class JavaWizardWidgetTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<INISettingsObject> m_settings;
    FakeSettingsServices m_services;
    FakeMemory m_memory;
    FakeJavaEnvironment m_environment;
    // The guards are optional so that init() can build them and cleanup() can end them around each
    // row. They are declared after the fakes they point to: members are destroyed in reverse
    // order, so a guard never outlives its fake.
    std::optional<SettingsServices::Scoped> m_servicesGuard;
    std::optional<LaunchStepServices::Scoped> m_memoryGuard;
    std::optional<JavaEnvironment::Scoped> m_environmentGuard;

    // The tool tip of the icon carries the memory warning; an empty tip means there is none.
    static QString memoryTip(JavaWizardWidget& widget)
    {
        return widget.findChild<QLabel*>(QStringLiteral("labelMaxMemIcon"))->toolTip();
    }

    // Ends the path in the box with a key press, so only the whole path
    // counts as the user's edit.
    static void type(JavaWizardWidget& widget, const QString& text)
    {
        auto* box = widget.findChild<QLineEdit*>(QStringLiteral("javaPathTextBox"));
        // QLineEdit reports setText() as a change but not as an edit by the user; only the key
        // press counts as one. For "/a/java" the box first gets "/a/jav" and the key then adds the
        // last "a".
        box->setText(text.chopped(1));
        box->setCursorPosition(box->text().size());
        QTest::keyClicks(box, text.right(1));
    }

    // Shows the page, at 600 by height, over the found Javas (version, path).
    void showOver(JavaWizardPage& page, JavaInstallList& found, const QList<QPair<QString, QString>>& javas, int height)
    {
        // The list is filled and installed before the page is initialised, so the page meets
        // finished results. The caller has to declare the list before the page: the page is then
        // destroyed first and never holds a list that is gone.
        QList<BaseVersion::Ptr> versions;
        for (const auto& [version, path] : javas)
            versions << std::make_shared<JavaInstall>(JavaVersion(version), "amd64", path, true);
        found.updateListData(versions);
        m_memory.found = &found;
        page.resize(600, height);
        page.initializePage();
        page.show();
    }

private slots:
    void init()
    {
        // cleanup() removed the file of the row before, so the values registered below are what
        // the page finds.
        m_settings = std::make_unique<INISettingsObject>(m_dir.filePath(QStringLiteral("launcher.cfg")));
        m_settings->registerSetting(QStringLiteral("JavaPath"), QString());
        // As on a fresh folder, where no Java path is stored yet.
        m_settings->registerSetting(QStringLiteral("AutomaticJavaSwitch"), true);
        m_settings->registerSetting(QStringLiteral("AutomaticJavaDownload"), true);
        m_settings->registerSetting(QStringLiteral("UserAskedAboutAutomaticJavaDownload"), false);
        m_settings->registerSetting(QStringLiteral("MinMemAlloc"), 512);
        m_settings->registerSetting(QStringLiteral("MaxMemAlloc"), 4096);
        m_settings->registerSetting(QStringLiteral("PermGen"), 128);
        // The fakes get their data before the guards install them, so nothing can ask an installed
        // fake for settings it does not have yet.
        m_services.settings = m_settings.get();
        m_memory.total = 16384;
        m_servicesGuard.emplace(&m_services);
        m_memoryGuard.emplace(&m_memory);
        // Only the presence of the file counts: its content is no real jar, and the Javas started
        // in these tests are fakes.
        QVERIFY(TestFiles::write(m_dir.filePath(QStringLiteral("jars/RuntimeProbe.jar")), "fake"));
        m_environment.jars = { m_dir.filePath(QStringLiteral("jars")) };
        m_environmentGuard.emplace(&m_environment);
    }

    void cleanup()
    {
        // The list was a local variable of the test function that has just returned, so the
        // pointer must not be kept.
        m_memory.found = nullptr;
        // The guards end before the settings are destroyed; otherwise the installed service would
        // still hand out a pointer to a deleted object.
        m_environmentGuard.reset();
        m_memoryGuard.reset();
        m_servicesGuard.reset();
        m_settings.reset();
        // The path is the same for each row, so a file left here would bring the stored values of
        // this row into the next.
        QFile::remove(m_dir.filePath(QStringLiteral("launcher.cfg")));
    }

    void firstShowHasNo32BitWarning()
    {
        JavaWizardWidget widget(javaWizardServices());
        widget.initialize();
        // True because of the default that init() registers for AutomaticJavaDownload.
        QVERIFY(widget.autoDownloadJava());
        // 4096 of 16 GiB and no Java tested yet: nothing said about 32 bits.
        QCOMPARE(memoryTip(widget), QString());
    }

    // The sizes are in MiB. The tip is a piece of the expected warning, and an empty one asks for
    // no warning at all.
    void grading_data()
    {
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<QString>("tip");
        // Taking the whole memory already counts as too much: 1000 of 1000 gives "exceeds", not
        // "approaches".
        QTest::newRow("all of it") << quint64(1000) << 8 << 1000 << "exceeds";
        QTest::newRow("91 percent") << quint64(1000) << 8 << 910 << "approaches";
        // The limit itself is still accepted: 900 of 1000 is exactly 90 percent and stays silent,
        // while 910 in the row above warns.
        QTest::newRow("exactly 90 percent") << quint64(1000) << 8 << 900 << "";
        // 1024 of 16384 is about 6 percent, so the share of memory gives no reason to warn and
        // only the order of the two values does.
        QTest::newRow("below the minimum") << quint64(16384) << 4096 << 1024 << "smaller than the minimum";
    }

    void grading()
    {
        QFETCH(quint64, total);
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(QString, tip);
        // Set before the widget is built, so that it never sees the 16 GiB from init().
        m_memory.total = total;
        JavaWizardWidget widget(javaWizardServices());
        widget.initialize();
        widget.findChild<QSpinBox*>(QStringLiteral("minMemSpinBox"))->setValue(minimum);
        widget.findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->setValue(maximum);
        // The warning follows a change of the boxes with a delay. While the timer runs, the tool
        // tip may still be the one from before.
        QTRY_VERIFY(!widget.memoryTimerForTests().isActive());
        if (tip.isEmpty())
            QCOMPARE(memoryTip(widget), QString());
        else
            QVERIFY2(memoryTip(widget).contains(tip), qPrintable(memoryTip(widget)));
        // The getters put the pair in order, whatever the boxes say. With a minimum of 4096 and a
        // maximum of 1024, minHeapSize() gives 1024 and maxHeapSize() gives 4096.
        QCOMPARE(widget.minHeapSize(), std::min(minimum, maximum));
        QCOMPARE(widget.maxHeapSize(), std::max(minimum, maximum));
    }

    // A row names the file to write, its content and the status expected after typing its path.
    // The status travels as an int, which spares the enum a metatype of its own.
    void typedPaths_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("status");
        // The name may be in capitals and may be that of the compiler; the check still runs and
        // succeeds.
        QTest::newRow("JAVAC") << "bin/JAVAC" << FakeJava::valid() << int(JavaWizardWidget::CheckStatus::Good);
        // The content is that of a working Java, so it is the file name alone that keeps the
        // widget from starting it.
        QTest::newRow("a shell") << "bin/sh" << FakeJava::valid() << int(JavaWizardWidget::CheckStatus::Unchecked);
        // An empty file name writes nothing, and the test types a path that does not exist.
        QTest::newRow("missing") << "" << QByteArray() << int(JavaWizardWidget::CheckStatus::Unchecked);
        // The exit code separates the last two rows: a failing program is StartFailed, while one
        // that ends normally but prints something else is BadOutput.
        QTest::newRow("crash") << "bin/java" << FakeJava::script("exit 1") << int(JavaWizardWidget::CheckStatus::StartFailed);
        QTest::newRow("no properties") << "bin/java" << FakeJava::script("echo hello") << int(JavaWizardWidget::CheckStatus::BadOutput);
    }

    void typedPaths()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, script);
        QFETCH(int, status);
        QString path = m_dir.filePath(QStringLiteral("missing/bin/java"));
        if (!file.isEmpty()) {
            // Two rows use bin/java in the same temporary folder, so each row gets a subfolder
            // named after its tag. The row "no properties" writes to no-properties/bin/java.
            path = m_dir.filePath(QStringLiteral("%1/%2").arg(QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-')), file));
            QVERIFY(FakeJava::write(path, script));
        }
        JavaWizardWidget widget(javaWizardServices());
        widget.initialize();
        // init() leaves the automatic download on; a Java of the user's own is entered with it
        // off.
        widget.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"))->setChecked(false);
        type(widget, path);
        // A real process is started here, so the limit is 20 seconds instead of the 5 that
        // QTRY_VERIFY allows by default. If typing started no check, the wait ends at its first
        // look.
        QTRY_VERIFY_WITH_TIMEOUT(widget.checkStatusForTests() != JavaWizardWidget::CheckStatus::Checking, 20000);
        QCOMPARE(int(widget.checkStatusForTests()), status);
    }

    void statusButtonFindsAMissingPath()
    {
        JavaWizardWidget widget(javaWizardServices());
        widget.initialize();
        widget.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"))->setChecked(false);
        type(widget, m_dir.filePath(QStringLiteral("nothing/java")));
        // Typing alone does not report a missing file; the status turns to NotFound only through
        // the click below.
        QCOMPARE(widget.checkStatusForTests(), JavaWizardWidget::CheckStatus::Unchecked);
        // Looked up by type without a name, so this depends on the status button being the first
        // tool button found in the widget.
        QToolButton* status = widget.findChild<QToolButton*>();
        QVERIFY(status);
        status->click();
        // Compared without waiting: the answer for a missing file is there when click() returns.
        QCOMPARE(widget.checkStatusForTests(), JavaWizardWidget::CheckStatus::NotFound);
    }

    // What a Java prints reaches the result box as text, never as markup: its
    // error output, its unexpected output, and the platform it reports.
    void markupInOutputIsEscaped_data()
    {
        QTest::addColumn<QByteArray>("script");
        QTest::addColumn<int>("status");
        // The scripts put this in single quotes, so the shell prints the double quotes unchanged
        // and the tag arrives whole.
        const QByteArray img = "<img src=\"/etc/passwd\">";
        QTest::newRow("error output of a failed start")
            << FakeJava::script("echo '" + img + "' >&2\nexit 1") << int(JavaWizardWidget::CheckStatus::StartFailed);
        QTest::newRow("unexpected output") << FakeJava::script("echo '" + img + "'") << int(JavaWizardWidget::CheckStatus::BadOutput);
        // A Java that passes the check also gets its platform shown, so the tag is hidden in the
        // architecture and the status is still Good.
        QTest::newRow("reported platform") << FakeJava::valid("17.0.8", "amd64" + img) << int(JavaWizardWidget::CheckStatus::Good);
    }

    void markupInOutputIsEscaped()
    {
        QFETCH(QByteArray, script);
        QFETCH(int, status);
        const QString java = m_dir.filePath(QStringLiteral("markup/bin/java"));
        QVERIFY(FakeJava::write(java, script));
        JavaWizardWidget widget(javaWizardServices());
        widget.initialize();
        widget.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"))->setChecked(false);
        type(widget, java);
        // The click has to wait for the final status, because the box it opens describes the
        // result of the check.
        QTRY_COMPARE_WITH_TIMEOUT(int(widget.checkStatusForTests()), status, 20000);
        widget.findChild<QToolButton*>()->click();
        QMessageBox* box = nullptr;
        // The test has no handle on the box, so it searches all widgets of the application. Only a
        // visible box counts; one that was closed but not yet deleted would hold an older text.
        for (QWidget* candidate : QApplication::allWidgets()) {
            if (auto* found = qobject_cast<QMessageBox*>(candidate); found && found->isVisible())
                box = found;
        }
        QVERIFY(box);
        // The three checks belong together: the output appears in escaped form, the raw tag is
        // absent, and the box's own line breaks are still markup. Escaping the whole text would
        // fail the last one.
        QVERIFY2(box->text().contains(QStringLiteral("&lt;img")), qPrintable(box->text()));
        QVERIFY(!box->text().contains(QStringLiteral("<img")));
        QVERIFY(box->text().contains(QStringLiteral("<br />")));
        // Left open, the box could be the one found in the next row.
        box->close();
    }

    void validate_data()
    {
        QTest::addColumn<bool>("autoDownload");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::newRow("auto-download, no box") << true << "" << int(JavaWizardWidget::ValidationResult::WithoutJava);
        QTest::newRow("yes") << false << "yes" << int(JavaWizardWidget::ValidationResult::WithoutJava);
        QTest::newRow("no") << false << "no" << int(JavaWizardWidget::ValidationResult::Refused);
    }

    void validate()
    {
        QFETCH(bool, autoDownload);
        QFETCH(QString, answer);
        QFETCH(int, result);
        JavaWizardWidget widget(javaWizardServices());
        widget.initialize();
        widget.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"))->setChecked(autoDownload);
        DialogAnswers answers;
        // The row without an answer gets No here as well, which has no effect, as that row demands
        // that no box opens.
        answers.answers["No Java version selected"] = answer == QLatin1String("yes") ? QMessageBox::Yes : QMessageBox::No;
        QSignalSpy allowed(&widget, &JavaWizardWidget::leaveWithoutJavaAllowed);
        if (answer.isEmpty()) {
            QCOMPARE(int(widget.validate()), result);
            QVERIFY(answers.seen.isEmpty());
            return;
        }
        // It asks without waiting: the page stays until the answer.
        QCOMPARE(widget.validate(), JavaWizardWidget::ValidationResult::Refused);
        QCOMPARE(answers.titles(), QStringList{ "No Java version selected" });
        QCOMPARE(answers.seen.first().format, Qt::PlainText);
        // The entry turns false once the dialog is gone; by then the answer has reached the
        // widget.
        QTRY_VERIFY(!answers.openedDialogs.first());
        QCOMPARE(allowed.count(), answer == QLatin1String("yes") ? 1 : 0);
        // A yes is remembered: the second call gives WithoutJava where the first gave Refused.
        // After a no it is still Refused.
        QCOMPARE(int(widget.validate()), result);
    }

    // A yes in the wizard goes on to the next page by itself.
    void yesLeavesThePage()
    {
        QWizard wizard;
        // Created with new and never deleted here, because QWizard takes ownership of its pages.
        auto* java = new JavaWizardPage(javaWizardServices());
        wizard.addPage(java);
        auto* after = new QWizardPage;
        wizard.addPage(after);
        wizard.show();
        java->findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"))->setChecked(false);
        DialogAnswers answers;
        answers.answers["No Java version selected"] = QMessageBox::Yes;
        wizard.next();
        // next() was refused while the question is open, so the wizard is still on the Java page.
        QCOMPARE(wizard.currentPage(), java);
        QCOMPARE(answers.titles(), QStringList{ "No Java version selected" });
        // There is no second call of next() in this test; the move comes from the answer alone.
        QTRY_COMPARE(wizard.currentPage(), after);
        QCOMPARE(m_settings->get(QStringLiteral("JavaPath")).toString(), QString());
    }

    void pageLeftWithAutoDownload()
    {
        JavaWizardPage page(javaWizardServices());
        page.initializePage();
        QVERIFY(page.validatePage());
        QCOMPARE(m_settings->get(QStringLiteral("JavaPath")).toString(), QString());
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), true);
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaDownload")).toBool(), true);
        // The one value here that differs from its default: init() registers false, and leaving
        // the page turns it to true.
        QCOMPARE(m_settings->get(QStringLiteral("UserAskedAboutAutomaticJavaDownload")).toBool(), true);
        QCOMPARE(m_settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 4096);
    }

    // The page shows the stored choice and Finish keeps it: a download
    // switched off in Settings stays off.
    void pageKeepsTheStoredChoice_data()
    {
        QTest::addColumn<bool>("detect");
        QTest::addColumn<bool>("download");
        QTest::newRow("both on") << true << true;
        QTest::newRow("download off") << true << false;
        QTest::newRow("both off") << false << false;
    }
    void pageKeepsTheStoredChoice()
    {
        QFETCH(bool, detect);
        QFETCH(bool, download);
        // Stored before the page is built, since the check boxes have to show these values from
        // the start.
        m_settings->set(QStringLiteral("AutomaticJavaSwitch"), detect);
        m_settings->set(QStringLiteral("AutomaticJavaDownload"), download);
        JavaWizardPage page(javaWizardServices());
        page.initializePage();
        QCOMPARE(page.findChild<QCheckBox*>(QStringLiteral("autodetectJavaCheckBox"))->isChecked(), detect);
        QCOMPARE(page.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"))->isChecked(), download);
        DialogAnswers answers;
        answers.answers["No Java version selected"] = QMessageBox::Yes;
        // Without the automatic download and with no Java chosen, the first attempt to leave asks
        // and is refused. Once the yes has arrived, the attempt below passes; with the download
        // on, it is the first and only one.
        if (!download) {
            QVERIFY(!page.validatePage());
            QCOMPARE(answers.titles(), QStringList{ "No Java version selected" });
            QTRY_VERIFY(!answers.openedDialogs.first());
        }
        QVERIFY(page.validatePage());
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), detect);
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaDownload")).toBool(), download);
    }

    // A start on a renamed machine with a Java 17 stored and the automatic
    // Java off: the page marks the stored Java, not the first one found, and
    // Finish keeps it; a stored Java the list lacks is kept as it is.
    void storedJavaStaysChosen_data()
    {
        QTest::addColumn<bool>("listed");
        QTest::newRow("stored Java found") << true;
        QTest::newRow("stored Java not found") << false;
    }
    void storedJavaStaysChosen()
    {
        QFETCH(bool, listed);
        const QString java17 = m_dir.filePath(QStringLiteral("jdk-17/bin/java"));
        const QString java25 = m_dir.filePath(QStringLiteral("jdk-25/bin/java"));
        QVERIFY(FakeJava::write(java17, FakeJava::valid("17.0.8")));
        QVERIFY(FakeJava::write(java25, FakeJava::valid("25.0.1")));
        m_settings->set(QStringLiteral("JavaPath"), java17);
        m_settings->set(QStringLiteral("AutomaticJavaSwitch"), false);
        m_settings->set(QStringLiteral("AutomaticJavaDownload"), false);
        JavaInstallList found;
        // Java 25 comes first, so a page that simply marked the first entry would show java25 and
        // fail the comparison below.
        QList<QPair<QString, QString>> javas{ { "25.0.1", java25 } };
        if (listed)
            javas.append({ "17.0.8", java17 });
        JavaWizardPage page(javaWizardServices());
        showOver(page, found, javas, 500);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* box = page.findChild<QLineEdit*>(QStringLiteral("javaPathTextBox"));
        QCOMPARE(box->text(), java17);
        auto* widget = page.findChild<JavaWizardWidget*>();
        QTRY_COMPARE_WITH_TIMEOUT(widget->checkStatusForTests(), JavaWizardWidget::CheckStatus::Good, 20000);
        // Compared again after the check, because neither its result nor a late selection in the
        // list may replace the stored path.
        QCOMPARE(box->text(), java17);
        QVERIFY(page.validatePage());
        QCOMPARE(m_settings->get(QStringLiteral("JavaPath")).toString(), java17);
    }

    // The list of found Javas shows several rows, not one, on a small page.
    void javaListShowsSeveralRows()
    {
        JavaInstallList found;
        QList<QPair<QString, QString>> javas;
        // No files are written for these paths; the test needs the entries only as rows of the
        // list.
        for (const char* version : { "25.0.1", "21.0.4", "17.0.8" })
            javas.append({ version, m_dir.filePath(QString("jdk-%1/bin/java").arg(version)) });
        JavaWizardPage page(javaWizardServices());
        showOver(page, found, javas, 400);
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        auto* list = page.findChild<VersionListView*>();
        QVERIFY(list);
        const int row = list->sizeHintForRow(0);
        // sizeHintForRow() gives -1 for a row that does not exist. Three times that is -3, which
        // any height would satisfy, so the row height is verified first.
        QVERIFY(row > 0);
        // The layout may settle only after the window is shown, hence the wait. With rows of 20
        // pixels the visible part must reach 60.
        QTRY_VERIFY2(list->viewport()->height() >= 3 * row,
                     qPrintable(QString("%1 < %2").arg(list->viewport()->height()).arg(3 * row)));
    }

    void refusedPageKeepsTheAnswerNotTheMemory()
    {
        JavaWizardPage page(javaWizardServices());
        page.initializePage();
        page.findChild<QCheckBox*>(QStringLiteral("autodownloadCheckBox"))->setChecked(false);
        page.findChild<QSpinBox*>(QStringLiteral("maxMemSpinBox"))->setValue(2048);
        DialogAnswers answers;
        answers.answers["No Java version selected"] = QMessageBox::No;
        QVERIFY(!page.validatePage());
        QTRY_VERIFY(!answers.openedDialogs.first());
        // The refusal still records that the user was asked, while the 2048 entered above is not
        // stored and the maximum stays at 4096.
        QCOMPARE(m_settings->get(QStringLiteral("UserAskedAboutAutomaticJavaDownload")).toBool(), true);
        QCOMPARE(m_settings->get(QStringLiteral("AutomaticJavaSwitch")).toBool(), true);
        QCOMPARE(m_settings->get(QStringLiteral("MaxMemAlloc")).toInt(), 4096);
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so its moc code has to be included after it.
QTEST_MAIN(JavaWizardWidgetTest)
#include "JavaWizardWidgetTest.moc"
