/*
 * Covers saving and applying settings profiles and importing frame time files, each against a
 * temporary instance. Saving asks for a name and then copies on a worker behind a busy window, so
 * the tests answer the question through a handler and wait for the window to go. Applying is
 * tested through the list selection for its results and through the file function directly for its
 * refusals. The import test follows one text view and one results file through a fixed series of
 * calls, in which each step builds on the one before.
 */
#include "tools/SettingsProfiles.h"
#include "tools/SnapshotTools.h"

#include "ToolFixtures.h"
#include "support/FakeShellServices.h"
#include "support/InstalledToolContext.h"
#include "support/TestFiles.h"

#include <QInputDialog>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using toolfixtures::SummaryRecorder;

class SettingsProfilesTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_config;
    FakeShellServices m_services;
    // Goes before the services it points to, because it is declared after them.
    std::unique_ptr<Quorvale::ShellServices::Scoped> m_installed;

    // Types name into the next name question; the flag is set once it is answered.
    static std::shared_ptr<bool> typeName(SummaryRecorder& recorder, const QString& name)
    {
        // Shared between the handler and the caller, so the flag stays valid whichever of the two
        // lets go first.
        auto answered = std::make_shared<bool>(false);
        recorder.handler = [name, answered](QDialog* dialog) {
            auto* prompt = qobject_cast<QInputDialog*>(dialog);
            // A failed check leaves just this handler, not the test. The flag then stays false,
            // and the test that waits on it fails too.
            QVERIFY(prompt);
            QCOMPARE(prompt->windowTitle(), QString("Profile name"));
            QCOMPARE(prompt->labelText(), QString("Name (letters, numbers, spaces)"));
            prompt->setTextValue(name);
            prompt->accept();
            *answered = true;
        };
        return answered;
    }

private slots:
    void initTestCase()
    {
        // Redirects the settings to the temporary folder before the first QSettings object is
        // made, so the user's own are left alone.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_config.path());
        m_installed = std::make_unique<Quorvale::ShellServices::Scoped>(&m_services);
    }

    void names_data()
    {
        QTest::addColumn<QString>("typed");
        // The folder expected on disk; an empty one means the name is refused.
        QTest::addColumn<QString>("folder");
        QTest::newRow("blanks trimmed") << "  Ranked 1v1  " << "Ranked 1v1";
        // 60 characters is the longest name accepted. The length is tested on both sides of that
        // limit.
        QTest::newRow("60 characters") << QString(60, 'a') << QString(60, 'a');
        QTest::newRow("61 characters") << QString(61, 'a') << QString();
        // A name becomes a folder below the profiles folder, so parent steps and separators must
        // not get through.
        QTest::newRow("dot dot") << ".." << QString();
        QTest::newRow("slash") << "a/b" << QString();
        QTest::newRow("backslash") << "a\\b" << QString();
        QTest::newRow("only blanks") << "   " << QString();
    }
    void names()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        QVERIFY(TestFiles::write(fixture.game + "/options.txt", "sensitivity:0.4"));
        const QString profiles = Quorvale::profilesFolder(fixture.instance.get());
        QCOMPARE(profiles, fixture.instance->instanceRoot() + "/.quorvale/profiles");
        QListWidget list;
        SummaryRecorder summaries;
        const auto answered = typeName(summaries, typed);
        Quorvale::saveProfile(nullptr, fixture.instance.get(), profiles, &list);
        // The order of the two waits matters: before the name is answered there is no busy window
        // yet, and the second wait would pass at once.
        QTRY_VERIFY(*answered);
        QTRY_VERIFY(!toolfixtures::openBusyWindow());
        if (!folder.isEmpty())
            QTRY_COMPARE(list.count(), 1);
        // A refused name is dropped without a message.
        QVERIFY(summaries.shown.isEmpty());
        // Looks at the disk and not just at the list, so a folder made for a refused name would be
        // found.
        const QStringList saved = QDir(profiles).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(saved, folder.isEmpty() ? QStringList() : QStringList{ folder });
        if (!folder.isEmpty()) {
            QCOMPARE(TestFiles::read(profiles + "/" + folder + "/options.txt"), QByteArray("sensitivity:0.4"));
            QCOMPARE(list.count(), 1);
        }
    }

    void existingNameAndEmptyProfile()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        const QString profiles = Quorvale::profilesFolder(fixture.instance.get());
        QListWidget list;
        SummaryRecorder summaries;
        // The game has neither options nor config here, yet saving succeeds and leaves an empty
        // profile folder.
        const auto first = typeName(summaries, "Empty");
        Quorvale::saveProfile(nullptr, fixture.instance.get(), profiles, &list);
        QTRY_VERIFY(*first);
        QTRY_COMPARE(list.count(), 1);
        QVERIFY(summaries.shown.isEmpty());
        QVERIFY(QDir(profiles + "/Empty").isEmpty());
        // Sets a new handler for the second question. Its flag is not needed, because the test
        // waits for the summary that follows.
        typeName(summaries, "Empty");
        Quorvale::saveProfile(nullptr, fixture.instance.get(), profiles, &list);
        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Profile already exists", "Choose a new name to keep the existing profile." } }));
    }

    void apply_data()
    {
        QTest::addColumn<bool>("withOptions");
        QTest::addColumn<bool>("withConfig");
        QTest::newRow("options only") << true << false;
        QTest::newRow("config only") << false << true;
        QTest::newRow("both") << true << true;
        // A profile with nothing in it still applies with the same message and still makes a
        // backup.
        QTest::newRow("nothing") << false << false;
    }
    void apply()
    {
        QFETCH(bool, withOptions);
        QFETCH(bool, withConfig);
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        QVERIFY(TestFiles::write(fixture.game + "/options.txt", "sensitivity:0.9"));
        // Exists in the game but not in the profile, so it tells a replaced config folder from a
        // merged one.
        QVERIFY(TestFiles::write(fixture.game + "/config/only-here.json", "{}"));
        QVERIFY(TestFiles::write(fixture.game + "/config/shared.json", "game"));
        const QString profile = Quorvale::profilesFolder(fixture.instance.get()) + "/Ranked";
        QVERIFY(QDir().mkpath(profile));
        if (withOptions)
            QVERIFY(TestFiles::write(profile + "/options.txt", "sensitivity:0.4"));
        if (withConfig)
            QVERIFY(TestFiles::write(profile + "/config/shared.json", "profile"));
        QListWidget list;
        Quorvale::refreshProfileList(&list, Quorvale::profilesFolder(fixture.instance.get()));
        // The function applies the current row, and filling the list is not relied on to select
        // one.
        list.setCurrentRow(0);
        SummaryRecorder summaries;
        Quorvale::applySelectedProfile(&m_services, nullptr, fixture.instance.get(), &list,
                                       Quorvale::profilesFolder(fixture.instance.get()));
        // The summary comes when the work is done, so the files can be compared straight after it.
        QTRY_COMPARE(summaries.shown, (QList<QStringList>{ { "Profile applied", "Settings are ready for your next launch." } }));
        // Parts the profile lacks stay as the game had them: without options in the profile the
        // value remains 0.9.
        QCOMPARE(TestFiles::read(fixture.game + "/options.txt"), QByteArray(withOptions ? "sensitivity:0.4" : "sensitivity:0.9"));
        // The config folder is replaced whole.
        QCOMPARE(QFileInfo::exists(fixture.game + "/config/only-here.json"), !withConfig);
        QCOMPARE(TestFiles::read(fixture.game + "/config/shared.json"), QByteArray(withConfig ? "profile" : "game"));
        // One backup is made per application, whatever the profile contains.
        QCOMPARE(QDir(Quorvale::backupsFolder(fixture.instance.get())).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    }

    void applyFailures_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("staging leftover") << "staging" << "A profile staging folder already exists.";
        QTest::newRow("linked options") << "link" << "Options is a symbolic link.";
    }
    // Works on bare folders, since the file function takes two paths and no instance. The returned
    // text is the error message.
    void applyFailures()
    {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        QTemporaryDir root;
        const QString game = root.path() + "/game";
        const QString profile = root.path() + "/profile";
        QVERIFY(TestFiles::write(profile + "/options.txt", "sensitivity:0.4"));
        QVERIFY(TestFiles::write(profile + "/config/shared.json", "profile"));
        QVERIFY(TestFiles::write(game + "/config/shared.json", "game"));
        QVERIFY(TestFiles::write(root.path() + "/outside.txt", "outside"));
        // The staging folder lies beside the config folder. One left from before stops the call
        // instead of being reused or deleted.
        if (fault == "staging")
            QVERIFY(QDir().mkpath(game + "/config.quorvale-profile"));
        else
            QVERIFY(QFile::link(root.path() + "/outside.txt", game + "/options.txt"));
        const QString error = Quorvale::applyProfileFiles(profile, game);
        QCOMPARE(error, message);
        // With the link in place, writing options.txt could change the file it points to, outside
        // the game folder.
        QCOMPARE(TestFiles::read(root.path() + "/outside.txt"), QByteArray("outside"));
        // The config part of the profile is sound in both rows and must still not be applied: a
        // refusal leaves the game's config as it was.
        QCOMPARE(TestFiles::read(game + "/config/shared.json"), QByteArray("game"));
    }

    void record_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::newRow("plain name") << "run.csv";
        // Outside text: markers in a file name are not filled in.
        QTest::newRow("markers in the name") << "run %2 %5 %1.csv";
    }
    void record()
    {
        QFETCH(QString, fileName);
        Quorvale::FrameTimeStats stats;
        // The numbers agree with each other: 100 samples in 1.6 seconds make 62.5 frames per
        // second.
        stats.sampleCount = 100;
        stats.averageFps = 62.5;
        stats.onePercentLowFps = 62.5;
        stats.durationSeconds = 1.6;
        stats.valid = true;
        QCOMPARE(Quorvale::benchmarkRecord(fileName, stats),
                 fileName + "\nSamples: 100\nAverage FPS: 62.5\n1% low FPS: 62.5\nCaptured duration: 1.6 seconds\n");
    }

    void importAppendsRecords()
    {
        QTemporaryDir root;
        toolfixtures::Instance fixture(root.path());
        // The wanted column is second, the lines end in CRLF and the values have blanks around
        // them, so the parser must go by the header and trim.
        QByteArray csv = "time,frametime_ms\r\n";
        // 100 samples is the least that is accepted. At 16 ms each they last 1.6 seconds, and 1000
        // / 16 gives 62.5 FPS; as the samples are equal, the 1% low is the same.
        for (int i = 0; i < 100; ++i)
            csv += "0, 16.0 \r\n";
        QVERIFY(TestFiles::write(root.path() + "/run.csv", csv));
        QVERIFY(TestFiles::write(root.path() + "/short.csv", "frametime_ms\n16\n"));
        QPlainTextEdit view;
        view.setPlainText("before");
        // Read on a worker: the text comes with a later turn of the event loop.
        Quorvale::loadBenchmarkResults(fixture.instance.get(), &view);
        // There is no results file yet, so loading clears the old text.
        QTRY_COMPARE(view.toPlainText(), QString());
        const QString results = fixture.instance->instanceRoot() + "/.quorvale/benchmarks.txt";
        const QByteArray one = "run.csv\nSamples: 100\nAverage FPS: 62.5\n1% low FPS: 62.5\nCaptured duration: 1.6 seconds\n";
        Quorvale::importFrameTimeFile(nullptr, fixture.instance.get(), &view, root.path() + "/run.csv");
        QTRY_COMPARE(TestFiles::read(results), one);
        Quorvale::importFrameTimeFile(nullptr, fixture.instance.get(), &view, root.path() + "/run.csv");
        // Importing the same file again adds a second record and does not replace the first.
        QTRY_COMPARE(TestFiles::read(results), one + one);
        Quorvale::importFrameTimeFile(nullptr, fixture.instance.get(), &view, root.path() + "/short.csv");
        QTRY_COMPARE(view.toPlainText(), QString("Need at least 100 positive samples and a frametime_ms column."));
        // A file that cannot be read leaves the view as it was. Unchanged text gives nothing to
        // wait for, which is why the busy window is watched instead.
        Quorvale::importFrameTimeFile(nullptr, fixture.instance.get(), &view, root.path() + "/missing.csv");
        // Its read has ended once its busy window has gone.
        QTRY_VERIFY(!toolfixtures::openBusyWindow());
        QCOMPARE(view.toPlainText(), QString("Need at least 100 positive samples and a frametime_ms column."));
        Quorvale::loadBenchmarkResults(fixture.instance.get(), &view);
        // Loading replaces the message with the file's content, which still holds two records:
        // neither failed import wrote to it.
        QTRY_COMPARE(view.toPlainText(), QString::fromUtf8(one + one));
    }
};

QTEST_MAIN(SettingsProfilesTest)
#include "SettingsProfilesTest.moc"
