/*
 * Builds the instance studio dialog around a temporary instance and drives its widgets by object
 * name, checking both what they show and what reaches the settings store. The settings live in a
 * temporary folder that is emptied before each test and row, and fake shell services stay
 * installed for the whole run. File choosers and summary windows are replaced by recorders, so
 * nothing waits for a user. The live log is read on a worker, so those tests wait for the pending
 * read to end before they judge the text.
 */
#include "tools/InstanceStudio.h"

#include "appearance/AppearanceStudio.h"

#include "ToolFixtures.h"
#include "support/FakeFileChooser.h"
#include "support/FakeStudioChoosers.h"
#include "support/FakeShellServices.h"
#include "support/InstalledToolContext.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QFutureWatcher>
#include <QImageWriter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using toolfixtures::SummaryRecorder;

class InstanceStudioTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    FakeShellServices m_services;
    // Declared after the services it points to, so it is destroyed first and they are still there
    // when it goes.
    std::unique_ptr<Quorvale::ShellServices::Scoped> m_installed;

    // Makes a fresh QSettings on each call. Objects with the same names share their values within
    // the process, so a write through one is seen by the next.
    static QSettings store() { return QSettings("Quorvale", "Appearance"); }
    // Whether the live log's read on its worker has yet to come back.
    static bool reading(QPlainTextEdit* view)
    {
        // The watcher is a direct child of the view while a read is pending, so finding it is the
        // whole test. If the tool gave it another name, this would return false at once and the
        // waits below would stop waiting.
        return view->findChild<QFutureWatcherBase*>("quorvaleLiveLogRead", Qt::FindDirectChildrenOnly);
    }

private slots:
    void initTestCase()
    {
        // Must come before the first QSettings object, since a later change of path does not reach
        // objects that already exist.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        m_installed = std::make_unique<Quorvale::ShellServices::Scoped>(&m_services);
    }
    // Qt Test calls this before each test function and each data row, so a value saved by one row
    // cannot decide the next.
    void init() { store().clear(); }

    void section_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<int>("tab");
        QTest::newRow("backups") << "Backups" << 0;
        QTest::newRow("logs") << "Logs & recovery" << 3;
        // The match is exact, capitals included. A name that is not matched falls back to tab 0,
        // the same tab that Backups opens.
        QTest::newRow("other capitals") << "benchmarks" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void section()
    {
        QFETCH(QString, section);
        QFETCH(int, tab);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        // The dialog has no parent, so the pointer owns it. It is declared after the fixture and
        // therefore goes before the instance it was built on.
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), section));
        auto* tabs = studio->findChild<QTabWidget*>("quorvaleStudioTabs");
        QCOMPARE(tabs->count(), 5);
        QCOMPARE(tabs->currentIndex(), tab);
        QCOMPARE(studio->windowTitle(), QString("Quorvale / Instance studio"));
    }

    void starSliderClamps_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("shown");
        // With nothing stored the slider stands at 28. Stored values are pulled into the range 25
        // to 30, so 40 shows as 30 and 3 as 25.
        QTest::newRow("absent") << QVariant() << 28;
        QTest::newRow("40") << QVariant(40) << 30;
        QTest::newRow("3") << QVariant(3) << 25;
    }
    void starSliderClamps()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, shown);
        // An invalid QVariant means the key stays absent.
        if (stored.isValid())
            store().setValue("starCount", stored);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), "Appearance"));
        auto* slider = studio->findChild<QSlider*>("quorvaleStarCount");
        QCOMPARE(slider->value(), shown);
        // Opening the tab must not write the clamped value back: with 40 stored the slider shows
        // 30 and the store still says 40.
        QCOMPARE(store().value("starCount"), stored);
        // 26 differs from the three starting positions 28, 30 and 25, so the slider changes in
        // each row and has something to save.
        slider->setValue(26);
        QCOMPARE(store().value("starCount").toInt(), 26);
    }

    void textScale()
    {
        // The stored number is the index of the entry in the combo box, not a percentage: index 2
        // is 150%.
        store().setValue("textScale", 2);
        const QFont before = QApplication::font();
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), "Appearance"));
        auto* scale = studio->findChild<QComboBox*>("quorvaleTextScale");
        QCOMPARE(scale->currentText(), QString("150%"));
        // Building the dialog selects the stored entry without applying it; the application font
        // changes once the selection does.
        QCOMPARE(QApplication::font(), before);
        scale->setCurrentIndex(0);
        QCOMPARE(QApplication::font().pointSizeF(), 10.0);
        QCOMPARE(store().value("textScale").toInt(), 0);
        // The application font is shared by the whole process and would carry over into later
        // tests.
        QApplication::setFont(before);
    }

    void background_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("accepted");
        // The limit of 8192 is inclusive. The second row is one pixel too wide yet has far fewer
        // pixels in total, so it is the side length that gets it refused.
        QTest::newRow("8192 square") << 8192 << 8192 << true;
        QTest::newRow("8193 wide") << 8193 << 100 << false;
    }
    void background()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        QFETCH(bool, accepted);
        QTemporaryDir root;
        const QString path = root.path() + "/wide.png";
        // One bit per pixel keeps the largest image at 8 MiB (8192 * 8192 / 8 bytes). A new QImage
        // holds uninitialised memory, hence the fill.
        QImage image(width, height, QImage::Format_Mono);
        image.fill(0);
        QVERIFY(image.save(path));
        FakeFileChooser chooser;
        chooser.files = { path };
        FileChooser::Scoped installed(&chooser);
        toolfixtures::Instance fixture(root.path());
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), "Appearance"));
        // Has to exist before the click so that the summary the click leads to is recorded.
        SummaryRecorder summaries;
        studio->findChild<QPushButton*>("quorvaleChooseBackground")->click();
        QTRY_COMPARE(summaries.shown.size(), 1);
        QCOMPARE(chooser.titles, QStringList{ "Home background" });
        QCOMPARE(chooser.filters, QStringList{ "Images (*.png *.jpg *.jpeg *.webp)" });
        QCOMPARE(summaries.shown.first().first(), accepted ? "Background saved" : "Image not supported");
        // A refused picture leaves the key absent, which reads back as an empty string.
        QCOMPARE(store().value("background").toString(), accepted ? path : QString());
    }

    // The appearance tab opens the appearance studio with the choosers the
    // studio was handed, not the installed ones.
    void appearanceStudioUsesTheHandedChoosers()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        FakeStudioChoosers handed;
        FakeStudioChoosers installed;
        // The installed choosers are a decoy: a question that went to them would show up in their
        // list.
        Quorvale::Appearance::StudioChoosers::Scoped installation(&installed);
        Quorvale::ToolContext tools = installedToolContext();
        tools.ui.appearanceChoosers = &handed;
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(tools, nullptr, fixture.instance.get(), "Appearance"));
        studio->findChild<QPushButton*>("quorvaleOpenAppearance")->click();
        // The appearance studio is open over the tools once the click returns.
        auto* appearance = studio->findChild<Quorvale::Appearance::AppearanceStudio*>();
        QVERIFY(appearance);
        appearance->chooseColor(QStringLiteral("accent"));
        // Closes the inner dialog before the studio that holds it is destroyed.
        appearance->reject();
        QCOMPARE(handed.asked, QStringList{ QStringLiteral("Choose accent") });
        QVERIFY(installed.asked.isEmpty());
    }

    // Starts on the Backups tab, where the log is still read once while the dialog is built. After
    // that a timer tick reads the file if the log's tab is showing, and does nothing otherwise.
    void liveLogOnlyOnItsTab()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        QVERIFY(TestFiles::write(fixture.game + "/logs/latest.log", "first"));
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), "Backups"));
        auto* view = studio->findChild<QPlainTextEdit*>("quorvaleLiveLog");
        auto* timer = studio->findChild<QTimer*>("quorvaleLiveLogTimer");
        QCOMPARE(timer->interval(), 2000);
        // Read on a worker: the text arrives once the read is done.
        QTRY_COMPARE(view->toPlainText(), QString("first"));
        // The first read has to be over, or its watcher would be mistaken below for one started by
        // the tick.
        QTRY_VERIFY(!reading(view));
        QVERIFY(TestFiles::write(fixture.game + "/logs/latest.log", "second"));
        // Emits the signal directly instead of waiting two seconds. The slot has run by the time
        // this returns, so a missing watcher means that no read was started.
        QMetaObject::invokeMethod(timer, "timeout");
        QVERIFY(!reading(view));
        QCOMPARE(view->toPlainText(), QString("first"));
        studio->findChild<QTabWidget*>("quorvaleStudioTabs")->setCurrentIndex(3);
        QMetaObject::invokeMethod(timer, "timeout");
        QTRY_COMPARE(view->toPlainText(), QString("second"));
    }

    // A pipe at the log froze the window in open(); a link to /dev/zero grew
    // it on every tick of the live view.
    void liveLogSkipsWhatIsNoPlainFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("pipe") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero link";
        QTest::newRow("link out of the instance") << "outside link";
    }
    void liveLogSkipsWhatIsNoPlainFile()
    {
        QFETCH(QString, kind);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        // The kind from the row decides what is planted in place of the log; the last argument is
        // a path outside the game folder.
        QVERIFY(TestFiles::plant(fixture.game + "/logs/latest.log", kind, root.filePath("elsewhere.log")));
        std::unique_ptr<QDialog> studio(Quorvale::buildInstanceTools(installedToolContext(), nullptr, fixture.instance.get(), "Logs & recovery"));
        auto* view = studio->findChild<QPlainTextEdit*>("quorvaleLiveLog");
        QTRY_VERIFY(!reading(view));
        // The log's tab is open here, so the tick counts. Both the read at opening and the one
        // from the timer must leave the view empty.
        QMetaObject::invokeMethod(studio->findChild<QTimer*>("quorvaleLiveLogTimer"), "timeout");
        QTRY_VERIFY(!reading(view));
        QCOMPARE(view->toPlainText(), QString());
    }

    void withoutInstance()
    {
        SummaryRecorder summaries;
        // A null instance is a valid call: it ends in a summary that asks for a selection.
        Quorvale::showInstanceTools(installedToolContext(), nullptr, nullptr, "Backups");
        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Select an instance", "Choose a Fabric 1.21.11 instance first." } }));
    }
};

QTEST_MAIN(InstanceStudioTest)
#include "InstanceStudioTest.moc"
