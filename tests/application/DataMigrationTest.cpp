/*
 * Covers the move of an older launcher's data into the current folder at three levels: the filter
 * that picks files, the task that copies them on a worker, and the offer that asks the user and
 * starts the task. Every test gets fresh "old" and "current" folders and a helper that answers
 * message boxes and records them. The tests then compare the files on disk, the task's signals and
 * the recorded texts. A marker file in the current folder keeps the offer from being made again.
 */
#include "support/TestFiles.h"

#include "application/DataMigration.h"
#include "application/DataMigrationTask.h"

#include "buildconfig/BuildConfig.h"
#include "support/DialogAnswers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Paths relative to the root, sorted because the iterator promises no order. Hidden entries are
// included, so .minecraft is seen. Folders are not listed, so a test that cares about an empty
// folder must check for it separately.
QStringList filesUnder(const QString& root)
{
    QStringList result;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        result << QDir(root).relativeFilePath(it.next());
    result.sort();
    return result;
}

}  // namespace

class DataMigrationTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<DialogAnswers> answers;
    // Stored under the launcher's display name, which is how the offer is told from other boxes.
    // It must be set before the offer is made.
    void setAnswer(QMessageBox::StandardButton answer) { answers->answers[BuildConfig.displayName] = answer; }
    // The text of every box.
    QStringList seen() const
    {
        QStringList texts;
        for (const SeenDialog& box : answers->seen)
            texts << box.text;
        return texts;
    }

    QString oldData() const { return dir->filePath("old"); }
    QString current() const { return dir->filePath("current"); }
    // The name begins with the old program's name as the tests pass it to offerDataMigration, and
    // the file lies in the current folder, not the old one.
    QString marker() const { return current() + "/OldLauncher_nomigrate.txt"; }

private slots:
    void init()
    {
        // Comes first: the path helpers below read from it.
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir().mkpath(current()));
        QVERIFY(QDir().mkpath(oldData()));
        // Each box is answered where the program opens it: the offer by the
        // answer the test sets, any other with OK.
        answers = std::make_unique<DialogAnswers>();
    }

    void cleanup()
    {
        // Dropped after each test, so that neither an answer nor the record of boxes carries over
        // into the next.
        answers.reset();
        dir.reset();
    }

    void filter_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("instance file") << "instances/x/instance.cfg" << true;
        QTest::newRow("accounts") << "accounts.json" << true;
        QTest::newRow("log") << "logs/a.log" << true;
        QTest::newRow("old config") << "old.cfg" << true;
        // Accepted although the filter is given only "old.cfg": the launcher's own config name is
        // built in.
        QTest::newRow("own config") << "quorvale-launcher.cfg" << true;
        QTest::newRow("themes") << "themes/dark/theme.json" << true;
        // The whole name must match, not just its beginning.
        QTest::newRow("accounts lookalike") << "accountsX.json" << false;
        QTest::newRow("cache") << "cache/file" << false;
        QTest::newRow("capital I") << "Instances/x" << false;
        // Files below the folder match, the bare name does not.
        QTest::newRow("folder name alone") << "instances" << false;
    }

    void filter()
    {
        QFETCH(QString, path);
        QFETCH(bool, accepted);
        // migrationFilter returns a function, which is called with the path at once.
        QCOMPARE(DataMigration::migrationFilter(QStringLiteral("old.cfg"))(path), accepted);
    }

    void shortened_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("shownLength");
        // 50 characters is the longest path shown whole; 51 is the first to be cut.
        QTest::newRow("50") << 50 << 50;
        QTest::newRow("51") << 51 << 50;
        QTest::newRow("200") << 200 << 50;
    }

    void shortened()
    {
        QFETCH(int, length);
        QFETCH(int, shownLength);
        QString path;
        // Changing letters make a cut at the wrong place visible, which a row of equal ones would
        // hide.
        for (int i = 0; i < length; ++i)
            path += QChar('a' + i % 26);
        const QString shown = DataMigrationTask::shortenedPath(path);
        QCOMPARE(shown.size(), shownLength);
        // 20 characters, the ellipsis and 29 characters make 50. For a length of 51, the
        // characters at 20 and 21 give way to the one ellipsis.
        if (length > 50)
            QCOMPARE(shown, path.left(20) + QChar(0x2026) + path.right(29));
        else
            QCOMPARE(shown, path);
    }

    void taskCopiesAcceptedFiles()
    {
        // Five files, of which three pass the filter: the cache and the capital "Instances" must
        // stay behind.
        QVERIFY(TestFiles::write(oldData() + "/old.cfg"));
        QVERIFY(TestFiles::write(oldData() + "/instances/x/instance.cfg"));
        QVERIFY(TestFiles::write(oldData() + "/instances/x/.minecraft/options.txt"));
        QVERIFY(TestFiles::write(oldData() + "/cache/big.bin"));
        QVERIFY(TestFiles::write(oldData() + "/Instances/y"));

        DataMigrationTask task(oldData(), current(), DataMigration::migrationFilter("old.cfg"));
        QSignalSpy progress(&task, &Task::progress);
        // The spies are connected before start(), so no signal can be missed.
        QSignalSpy succeeded(&task, &Task::succeeded);
        task.start();
        QVERIFY(succeeded.wait(10000));
        QCOMPARE(filesUnder(current()),
                 (QStringList{ "instances/x/.minecraft/options.txt", "instances/x/instance.cfg", "old.cfg" }));
        QTRY_VERIFY(!progress.isEmpty());
        // The second argument is the total. It is 3, not 5, so refused files are not counted.
        QCOMPARE(progress.last().at(1).toLongLong(), 3);
    }

    void taskWithNothingToCopy()
    {
        QVERIFY(TestFiles::write(oldData() + "/cache/big.bin"));
        DataMigrationTask task(oldData(), current(), DataMigration::migrationFilter("old.cfg"));
        // Having nothing to copy is a success, not a failure.
        QSignalSpy succeeded(&task, &Task::succeeded);
        task.start();
        QVERIFY(succeeded.wait(10000));
        QVERIFY(filesUnder(current()).isEmpty());
    }

    void taskFailsOnExistingTarget()
    {
        // Different contents on the two sides show afterwards whose file survived.
        QVERIFY(TestFiles::write(oldData() + "/accounts.json", "old"));
        QVERIFY(TestFiles::write(current() + "/accounts.json", "mine"));
        DataMigrationTask task(oldData(), current(), DataMigration::migrationFilter("old.cfg"));
        QSignalSpy failed(&task, &Task::failed);
        task.start();
        QVERIFY(failed.wait(10000));
        // Names the file it could not copy, under the target.
        const QString reason = failed.first().first().toString();
        // Only the beginning is compared; the cause that follows the last colon is left open.
        QVERIFY2(reason.startsWith("Some paths could not be copied! " + current() + "/accounts.json could not be copied: "), qPrintable(reason));
        QFile kept(current() + "/accounts.json");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("mine"));
    }

    // An old folder large enough that a copy is still under way when the first
    // progress report reaches this thread, and a current folder with data of
    // its own.
    void makeLargeOldData()
    {
        // 3000 files of 4096 bytes are about 12 MB in many small steps, which leaves time to
        // interrupt the copy.
        for (int i = 0; i < 3000; ++i)
            QVERIFY(TestFiles::write(oldData() + QStringLiteral("/instances/big/f%1.txt").arg(i), QByteArray(4096, 'x')));
        QVERIFY(TestFiles::write(oldData() + "/icons/new/i.png"));
        QVERIFY(TestFiles::write(current() + "/logs/mine.log", "mine"));
        // The icons folder exists beforehand but is empty, while the old data has a file in
        // icons/new. Cleaning up must therefore remove what the copy made inside a folder without
        // removing the folder itself.
        QVERIFY(QDir().mkpath(current() + "/icons"));
    }

    void abortStopsTheCopyAndRemovesWhatItCopied()
    {
        makeLargeOldData();
        DataMigrationTask task(oldData(), current(), DataMigration::migrationFilter("old.cfg"));
        QSignalSpy progress(&task, &Task::progress);
        QSignalSpy aborted(&task, &Task::aborted);
        task.start();
        // Waits for a report with at least one file done. The next line makes sure that files are
        // still left, as otherwise the abort would have nothing to stop.
        QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
        QVERIFY(progress.last().at(0).toLongLong() < progress.last().at(1).toLongLong());
        QVERIFY(task.abort());
        // abort() only asks for the stop; the signal tells that the task has ended, and the
        // folders are looked at after it.
        QVERIFY(aborted.wait(5000));
        QVERIFY(!task.wasSuccessful());
        // What was there before stays, and only that.
        QCOMPARE(filesUnder(current()), QStringList{ "logs/mine.log" });
        // The file list cannot show empty folders, so a left-over "instances" and a lost "icons"
        // are checked by themselves.
        QVERIFY(!QFileInfo::exists(current() + "/instances"));
        QVERIFY(QFileInfo(current() + "/icons").isDir());
        // A task that has ended refuses another abort.
        QVERIFY(!task.abort());
    }

    void destroyingARunningMigrationDoesNotWaitForIt()
    {
        makeLargeOldData();
        // Held by pointer, so that the test can destroy it in the middle of the copy.
        auto task = std::make_unique<DataMigrationTask>(oldData(), current(), DataMigration::migrationFilter("old.cfg"));
        QSignalSpy progress(task.get(), &Task::progress);
        task->start();
        QTRY_VERIFY(!progress.isEmpty() && progress.last().at(0).toLongLong() > 0);
        // Returns without waiting for the copy; the worker, which never touches
        // the task again, stops and removes what it copied.
        task.reset();
        // With the task gone there is no signal to wait for, so the disk is polled for up to ten
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!QFileInfo::exists(current() + "/instances"), 10000);
        QCOMPARE(filesUnder(current()), QStringList{ "logs/mine.log" });
    }

    void nothingToOffer()
    {
        // Two reasons for making no offer: first the old folder is empty, then it has a config but
        // the marker is present. No box may open in either case.
        QVERIFY(!DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg").handled);
        QVERIFY(TestFiles::write(oldData() + "/old.cfg"));
        QVERIFY(TestFiles::write(marker(), ""));
        QVERIFY(!DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg").handled);
        QVERIFY(seen().isEmpty());
    }

    void declined_data()
    {
        QTest::addColumn<bool>("currentData");
        QTest::newRow("no current data") << false;
        QTest::newRow("current data") << true;
    }

    void declined()
    {
        QFETCH(bool, currentData);
        QVERIFY(TestFiles::write(oldData() + "/old.cfg"));
        if (currentData)
            QVERIFY(TestFiles::write(current() + "/" + BuildConfig.configFileName));
        setAnswer(QMessageBox::No);
        // After a No, handled depends on the current data: false without it, true with it. The
        // marker is written in both cases.
        QCOMPARE(DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg").handled, currentData);
        QVERIFY(QFileInfo::exists(marker()));
        QCOMPARE(seen().size(), 1);
        QVERIFY(seen().first().contains(currentData ? "Sadly you will need to migrate yourself" : "used OldLauncher before"));
        // Asked once only.
        QVERIFY(!DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg").handled);
        QCOMPARE(seen().size(), 1);
    }

    void acceptedWithCurrentDataSkips()
    {
        QVERIFY(TestFiles::write(oldData() + "/old.cfg"));
        QVERIFY(TestFiles::write(oldData() + "/instances/a/instance.cfg"));
        QVERIFY(TestFiles::write(current() + "/" + BuildConfig.configFileName));
        setAnswer(QMessageBox::Yes);
        const auto offer = DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg");
        QVERIFY(offer.handled);
        // Handled but without a task: current data is never mixed with old data, even after a Yes.
        QVERIFY(!offer.migration);
        QVERIFY(!QFileInfo::exists(marker()));
        QVERIFY(!QFileInfo::exists(current() + "/instances/a/instance.cfg"));
        // No marker was written, so the question comes again and the record grows to two boxes.
        QVERIFY(DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg").handled);
        QCOMPARE(seen().size(), 2);
    }

    void acceptedMigrates()
    {
        // There is no old.cfg here, so the offer must come from the files written in this test.
        QVERIFY(TestFiles::write(oldData() + "/" + BuildConfig.configFileName));
        QVERIFY(TestFiles::write(oldData() + "/OldLauncher-0.log"));
        QVERIFY(TestFiles::write(oldData() + "/instances/a/instance.cfg"));
        setAnswer(QMessageBox::Yes);
        const auto offer = DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg");
        QVERIFY(offer.handled);
        // The offer returns with the copy under way: nothing waits for it.
        QVERIFY(offer.migration);
        QVERIFY(offer.migration->isRunning());
        QVERIFY(!QFileInfo::exists(marker()));
        QSignalSpy succeeded(offer.migration.get(), &Task::succeeded);
        QVERIFY(succeeded.wait(10000));
        QVERIFY(QFileInfo::exists(current() + "/instances/a/instance.cfg"));
        // Absent while the copy ran and present now: the marker is written after success, so it
        // never vouches for a half-done copy.
        QVERIFY(QFileInfo::exists(marker()));
        QCOMPARE(seen().size(), 1);
        QVERIFY2(seen().first().contains(" on ") && seen().first().contains("before. Do you want to migrate"),
                 qPrintable(seen().first()));
    }

    void failedMigrationIsShown()
    {
        QVERIFY(TestFiles::write(oldData() + "/old.cfg", "old"));
        // The same name on both sides makes the copy fail. This file does not count as current
        // data, unlike the launcher's own config file, so the copy is still started.
        QVERIFY(TestFiles::write(current() + "/old.cfg", "mine"));
        setAnswer(QMessageBox::Yes);
        const auto offer = DataMigration::offerDataMigration(current(), oldData(), "OldLauncher", "old.cfg");
        QVERIFY(offer.handled);
        QVERIFY(offer.migration);
        // The failure is told from the copy's end, without waiting there.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // Registered after the offer has been answered, so it meets the next box, the one about
        // the failure. The icon is read before the box is closed.
        answers->next<QMessageBox>([&icon](QMessageBox* box) {
            icon = box->icon();
            box->done(QMessageBox::Ok);
        });
        QTRY_COMPARE(seen().size(), 2);
        QVERIFY2(seen().last().startsWith("Migration failed! Reason: Some paths could not be copied! "), qPrintable(seen().last()));
        QVERIFY2(seen().last().contains("old.cfg could not be copied: "), qPrintable(seen().last()));
        // Waited for, since the box may be recorded before the handler has run.
        QTRY_COMPARE(icon, QMessageBox::Critical);
        // A failure leaves no marker, so the migration can be offered again.
        QVERIFY(!QFileInfo::exists(marker()));
    }
};

QTEST_MAIN(DataMigrationTest)
#include "DataMigrationTest.moc"
