/*
 * Checks the launcher's update check by running a shell script in place of the updater program,
 * inside a fresh temporary folder for each test. A test leaves the script's output and exit code
 * in that folder, and usually a settings file, before it constructs a TestUpdater. It then starts
 * a check and compares the recorded script calls, the windows that opened and the settings written
 * back. DialogAnswers handles the real windows, while TestUpdater answers the update offer itself
 * and counts quit requests. The answers and the folder exist only between init() and cleanup(), so
 * the helpers that use them work only inside a test.
 */
#include "application/KelvoExternalUpdater.h"

#include "buildconfig/BuildConfig.h"
#include "support/DialogAnswers.h"
#include "support/NestedLoop.h"
#include "ui/widgets/UpdateAvailableDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>

// Named, not anonymous: the test class holds these types, and compiled in a
// batch this file is an included one, where a class holding a type of an
// anonymous namespace is warned of.
namespace kelvoexternalupdatertest {

// Stands in for the updater program: records its arguments and answers with
// the output and exit code the test left beside it.
const QByteArray kScript =
    "#!/bin/sh\n"
    "here=\"$(dirname \"$0\")/..\"\n"
    "echo \"$*\" >> \"$here/calls.txt\"\n"
    "[ -f \"$here/stdout.txt\" ] && cat \"$here/stdout.txt\"\n"
    "[ -f \"$here/stderr.txt\" ] && cat \"$here/stderr.txt\" >&2\n"
    "exit $(cat \"$here/code.txt\" 2>/dev/null || echo 0)\n";

// A copy of the box's strings, taken while it is open, so a test can compare them after the box
// has been accepted and may be gone.
struct SeenBox {
    QString objectName;
    QString title;
    QString text;
    QString details;
};

class TestUpdater : public KelvoExternalUpdater {
public:
    using KelvoExternalUpdater::KelvoExternalUpdater;

    int answer = RemindLater;
    // Three entries make one offer, so a size of 3 means it was offered exactly once.
    QStringList offered;  // available version, then notes, per offer
    // Counted instead of carried out, so an install does not end the test process.
    int quits = 0;
    // Shows the real offer window instead of answering here.
    bool realOffer = false;

protected:
    // Unless realOffer is set, this calls back before it returns, so no window opens and the
    // answer is handled inside the call. With realOffer set, the callback goes to the base class
    // and its dialog decides.
    void runOfferDialog(const QString& current, const QString& available, const QString& notes,
                        std::function<void(int)> answered) override
    {
        if (realOffer) {
            KelvoExternalUpdater::runOfferDialog(current, available, notes, std::move(answered));
            return;
        }
        offered << current << available << notes;
        answered(answer);
    }
    void requestQuit() override { ++quits; }
};

}  // namespace kelvoexternalupdatertest

using namespace kelvoexternalupdatertest;

class KelvoExternalUpdaterTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> root;
    // Every window is answered where the program opens it; message boxes are
    // closed with Cancel unless recordBox() takes the next one.
    std::unique_ptr<DialogAnswers> answers;
    // Holds only boxes taken by recordBox(), while boxes() lists the dialogs DialogAnswers saw. A
    // test that expects silence therefore checks boxes().
    QList<SeenBox> recorded;
    const QList<SeenDialog>& boxes() const { return answers->seen; }
    // Takes one box only and must be called before the step that opens it. If no box comes, the
    // handler stays unused and recorded stays empty.
    void recordBox()
    {
        answers->next<QMessageBox>([this](QMessageBox* box) {
            recorded << SeenBox{ box->objectName(), box->windowTitle(), box->text(), box->detailedText() };
            box->accept();
        });
    }

    QString data() const { return root->filePath(QStringLiteral("data")); }
    QString configPath() const { return data() + QStringLiteral("/dadidazarizer_update.cfg"); }

    // Writes into the root folder, which the script reaches as the parent of its own bin folder.
    // Existing content is replaced.
    void put(const QString& name, const QByteArray& content)
    {
        QFile file(root->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }

    // One entry per run of the script, its arguments joined by spaces, in the order of the runs. A
    // missing file means the script has not run yet and gives an empty list.
    QStringList calls() const
    {
        QFile file(root->filePath(QStringLiteral("calls.txt")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Runs one check to its end; the event loop keeps turning meanwhile.
    static bool check(KelvoExternalUpdater& updater, bool byUser)
    {
        // wait() counts only signals that arrive while it waits. The check must therefore report
        // its end from the event loop; a checkFinished emitted inside checkForUpdates() would make
        // this return false after 30 seconds.
        QSignalSpy finished(&updater, &KelvoExternalUpdater::checkFinished);
        updater.checkForUpdates(byUser);
        return finished.wait(30000);
    }

    // Call this before constructing the updater whose start the values should shape. The settings
    // reach the disk when the local QSettings is destroyed at the end.
    void writeConfig(const QList<QPair<QString, QVariant>>& values)
    {
        QSettings settings(configPath(), QSettings::IniFormat);
        for (const auto& [key, value] : values)
            settings.setValue(key, value);
    }

private slots:
    // Runs before each test function and each data row, so no calls, settings or exit code carry
    // over from one row to the next.
    void init()
    {
        root = std::make_unique<QTemporaryDir>();
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("bin")));
        QVERIFY(QDir(root->path()).mkpath(QStringLiteral("data")));
        const QString program = root->filePath(QStringLiteral("bin/%1_updater").arg(BuildConfig.binaryName));
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(kScript);
        // Closing flushes the script to disk before anything can start it. The execute permission
        // set next is what lets it run as a program.
        script.close();
        QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

        answers = std::make_unique<DialogAnswers>();
        // The same test object serves all the tests, so boxes recorded by the previous one have to
        // be dropped here.
        recorded.clear();
    }

    // The QPointers turn null once their dialogs are deleted, and QTRY_VERIFY keeps the event loop
    // turning until that has happened.
    void cleanup()
    {
        // Boxes the program left open are answered before the answers go.
        QTRY_VERIFY(std::none_of(answers->openedDialogs.cbegin(), answers->openedDialogs.cend(),
                                 [](const QPointer<QDialog>& dialog) { return bool(dialog); }));
        answers.reset();
        root.reset();
    }

    // Without a last check the first one is due at once, hence an active timer with interval 0. It
    // cannot fire here, because nothing in this test turns the event loop.
    void defaultsWithoutSettingsFile()
    {
        TestUpdater updater(nullptr, root->path(), data());
        QVERIFY(!updater.getBetaAllowed());
        QVERIFY(updater.getAutomaticallyChecksForUpdates());
        QCOMPARE(updater.getUpdateCheckInterval(), 86400.0);
        QVERIFY(!updater.lastCheck().isValid());
        QVERIFY(updater.timerActiveForTests());
        QCOMPARE(updater.timerIntervalForTests(), 0);
        // The name is spelled out here, while init() builds it from BuildConfig.binaryName, so
        // changing binaryName also means changing this line.
        QCOMPARE(updater.updaterProgram(), root->filePath("bin/quorvale-launcher_updater"));
    }

    // The inner scope destroys the first updater before the file is read and a second one loads
    // it. Setting an interval while automatic checks are off must not start the timer again.
    void preferencesPersist()
    {
        {
            TestUpdater updater(nullptr, root->path(), data());
            updater.setAutomaticallyChecksForUpdates(false);
            updater.setBetaAllowed(true);
            updater.setUpdateCheckInterval(3600);
            QVERIFY(!updater.timerActiveForTests());
        }
        QSettings stored(configPath(), QSettings::IniFormat);
        QCOMPARE(stored.value("allow_beta").toBool(), true);
        QCOMPARE(stored.value("auto_check").toBool(), false);
        QCOMPARE(stored.value("update_interval").toInt(), 3600);

        TestUpdater again(nullptr, root->path(), data());
        QVERIFY(again.getBetaAllowed());
        QVERIFY(!again.getAutomaticallyChecksForUpdates());
        QCOMPARE(again.getUpdateCheckInterval(), 3600.0);
    }

    // The wait is the interval less the time since the last check. 86400 - 1000 leaves 85400 s, or
    // 85400000 ms. Two days ago is overdue and gives 0, not a negative number. 100000000 s would
    // be 100000000000 ms, more than an int holds, so it is capped at INT_MAX.
    void timerFromLastCheck_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<int>("interval");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("1000 s ago") << qint64(1000) << 86400 << qint64(85400) * 1000;
        QTest::newRow("two days ago") << qint64(2 * 86400) << 86400 << qint64(0);
        QTest::newRow("capped") << qint64(0) << 100000000 << qint64(INT_MAX);
    }

    void timerFromLastCheck()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(int, interval);
        QFETCH(qint64, expectedMs);
        writeConfig({ { "update_interval", interval },
                      { "last_check", QDateTime::currentDateTime().addSecs(-secondsAgo).toString(Qt::ISODate) } });
        TestUpdater updater(nullptr, root->path(), data());
        QVERIFY(updater.timerActiveForTests());
        // The stored date has whole seconds only and some time passes before the timer is set, so
        // the result may differ by up to two seconds.
        QVERIFY2(qAbs(updater.timerIntervalForTests() - expectedMs) <= 2000, qPrintable(QString::number(updater.timerIntervalForTests())));
    }

    // Text that is not a number or a date counts as not set: the interval falls back to one day,
    // and without a valid last check the timer is due at once.
    void unreadableIntervalAndLastCheck()
    {
        writeConfig({ { "update_interval", "soon" }, { "last_check", "yesterday" } });
        TestUpdater updater(nullptr, root->path(), data());
        QCOMPARE(updater.getUpdateCheckInterval(), 86400.0);
        QVERIFY(!updater.lastCheck().isValid());
        QCOMPARE(updater.timerIntervalForTests(), 0);
    }

    // With interval 0 the constructor starts the check itself, so it is already running on the
    // next line, and no timer is left for another one afterwards.
    void zeroIntervalChecksOnceSilently()
    {
        writeConfig({ { "update_interval", 0 } });
        TestUpdater updater(nullptr, root->path(), data());
        QVERIFY(updater.checkRunningForTests());
        QVERIFY(QSignalSpy(&updater, &KelvoExternalUpdater::checkFinished).wait(30000));
        QVERIFY(!updater.timerActiveForTests());
        // Comparing the whole list also proves that there was just one run. Beta is not allowed by
        // default, so --pre-release is absent.
        QCOMPARE(calls(), QStringList{ "--check-only --dir " + QDir(data()).absolutePath() + " --debug" });
        QVERIFY(boxes().isEmpty());
        QVERIFY(updater.lastCheck().isValid());
        QSettings stored(configPath(), QSettings::IniFormat);
        QVERIFY(QDateTime::fromString(stored.value("last_check").toString(), Qt::ISODate).isValid());
    }

    // Exit code 0 means no update, 1 an error, and 2 stands for a code the updater does not know.
    // Errors are shown even for automatic checks, but "no update" only when the user asked. An
    // empty objectName marks the row that must stay silent.
    void checkOutcomes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("byUser");
        QTest::addColumn<bool>("removeProgram");
        QTest::addColumn<QString>("objectName");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("details");

        QTest::newRow("error") << 1 << false << false << "updateCheckError" << "Update Check Error"
                               << "There was an error running the update check." << "broken\n";
        QTest::newRow("unknown code") << 2 << false << false << "unknownUpdateError" << "Unknown Update Error"
                                      << "The updater exited with an unknown condition.\nExit Code: 2"
                                      << "StdOut: out\n\nStdErr: broken\n";
        QTest::newRow("latest by user") << 0 << true << false << "noUpdateAvailable" << "No Update Available"
                                        << "You are running the latest version." << "";
        QTest::newRow("latest automatic") << 0 << false << false << "" << "" << "" << "";
        // The script is deleted for this row, so the exit code plays no part. The text stops after
        // "Reason: " because what follows comes from the system.
        QTest::newRow("no updater") << 0 << true << true << "updateCheckFailed" << "Update Check Failed"
                                    << "Failed to start after 5 seconds\nReason: " << "";
    }

    void checkOutcomes()
    {
        QFETCH(int, code);
        QFETCH(bool, byUser);
        QFETCH(bool, removeProgram);
        QFETCH(QString, objectName);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, details);

        // Keeps the updater's own timer from starting a second check, which would add a line to
        // calls().
        writeConfig({ { "auto_check", false } });
        put("code.txt", QByteArray::number(code));
        put("stdout.txt", "out\n");
        put("stderr.txt", "broken\n");
        if (removeProgram)
            QVERIFY(QFile::remove(root->filePath(QStringLiteral("bin/%1_updater").arg(BuildConfig.binaryName))));

        TestUpdater updater(nullptr, root->path(), data());
        updater.setBetaAllowed(true);
        recordBox();
        QVERIFY(check(updater, byUser));
        if (!removeProgram)
            QCOMPARE(calls(), QStringList{ "--check-only --dir " + QDir(data()).absolutePath() + " --debug --pre-release" });
        QVERIFY(updater.offered.isEmpty());
        // The time of the check is stored in every row, even when the program reported an error or
        // could not be started.
        QVERIFY(updater.lastCheck().isValid());
        if (objectName.isEmpty()) {
            QVERIFY(boxes().isEmpty());
            return;
        }
        // The box may open only after checkFinished, so this waits for it.
        QTRY_COMPARE(recorded.size(), 1);
        QCOMPARE(boxes().size(), 1);
        QCOMPARE(recorded.first().objectName, objectName);
        QCOMPARE(recorded.first().title, title);
        QVERIFY2(recorded.first().text.startsWith(text), qPrintable(recorded.first().text));
        QCOMPARE(recorded.first().details, details);
    }

    // Exit code 100 announces an update. The name line gives the version offered, the tag line
    // gives the key for skipping and installing, and the lines after the release date become the
    // notes.
    void updateAvailable()
    {
        writeConfig({ { "auto_check", false } });
        put("code.txt", "100");
        put("stdout.txt", "Name: 1.2.0\nTag: v1.2.0\nReleased: 2026-01-02T03:04:05Z\nline one\nline two");
        TestUpdater updater(nullptr, root->path(), data());

        updater.answer = KelvoExternalUpdater::Skip;
        QVERIFY(check(updater, false));
        QCOMPARE(updater.offered,
                 (QStringList{ BuildConfig.printableVersionString(), "1.2.0", "line one\nline two" }));
        QSettings stored(configPath(), QSettings::IniFormat);
        QVERIFY(stored.value("skip/v1.2.0").toBool());

        // Skipped: automatic checks stay quiet, a check by the user offers it.
        updater.offered.clear();
        QVERIFY(check(updater, false));
        QVERIFY(updater.offered.isEmpty());
        updater.answer = KelvoExternalUpdater::RemindLater;
        QVERIFY(check(updater, true));
        QCOMPARE(updater.offered.size(), 3);
        // This object was opened before the later checks, so it has to sync to see what they
        // changed. The check by the user, answered with RemindLater, has removed the earlier skip.
        stored.sync();
        QVERIFY(!stored.contains("skip/v1.2.0"));
        QCOMPARE(updater.quits, 0);

        // Install starts the updater detached with the tag, then quits.
        updater.answer = KelvoExternalUpdater::Install;
        QVERIFY(check(updater, true));
        QCOMPARE(updater.quits, 1);
        const QString install = "--dir " + QDir(data()).absolutePath() + " --install-version v1.2.0";
        // The detached start is not waited for, so its line may appear in calls.txt a little
        // later, next to those of the checks.
        QTRY_VERIFY(calls().contains(install));
        QVERIFY(boxes().isEmpty());
    }

    // The offer opens without waiting for its answer; the answer, when it
    // comes, is what decides (a skip is remembered).
    void offerWaitsForNoAnswer_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("skipped");
        QTest::newRow("skip") << int(UpdateAvailableDialog::ResultSkip) << true;
        QTest::newRow("remind later") << int(UpdateAvailableDialog::ResultRemindLater) << false;
    }
    // Automatic checks keep their default here, so one may run while the loop turns. Without
    // code.txt the script exits with 0, which opens no window for an automatic check.
    void offerWaitsForNoAnswer()
    {
        QFETCH(int, result);
        QFETCH(bool, skipped);
        TestUpdater updater(nullptr, root->path(), data());
        updater.realOffer = true;
        bool opened = false;
        answers->next<UpdateAvailableDialog>([&opened, result](UpdateAvailableDialog* dialog) {
            opened = true;
            dialog->done(result);
        });
        // offerUpdate() must return without running an event loop of its own. The dialog's handler
        // therefore has not run yet on the next line, and runs only once QTRY_VERIFY turns the
        // loop.
        QVERIFY(!spinsEventLoop([&updater] { updater.offerUpdate("1.3.0", "v1.3.0", "notes", false); }));
        QVERIFY(!opened);
        QTRY_VERIFY(opened);
        // Each attempt opens the file anew, so a skip stored after the dialog closed is found. A
        // missing key counts as not skipped.
        QTRY_COMPARE(QSettings(configPath(), QSettings::IniFormat).value("skip/v1.3.0", false).toBool(), skipped);
        QCOMPARE(updater.quits, 0);
    }

    // The window stays live while the updater runs; one that never ends is
    // stopped after the finish timeout and the user is told it did not close.
    void checkDoesNotBlockAndTimesOut()
    {
        writeConfig({ { "auto_check", false } });
        put("code.txt", "0");
        QFile script(root->filePath(QStringLiteral("bin/%1_updater").arg(BuildConfig.binaryName)));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // exec replaces the shell with sleep, so stopping the started process ends sleep itself
        // and leaves no child behind. Rewriting the file keeps the execute permission from init().
        script.write("#!/bin/sh\nexec sleep 600\n");
        script.close();
        TestUpdater updater(nullptr, root->path(), data());
        updater.setCheckTimeoutsForTests(5000, 200);
        QSignalSpy finished(&updater, &KelvoExternalUpdater::checkFinished);
        recordBox();
        updater.checkForUpdates(true);
        // Returned at once, with the check still under way.
        QVERIFY(updater.checkRunningForTests());
        QVERIFY(finished.isEmpty());
        QVERIFY(finished.wait(30000));
        QVERIFY(!updater.checkRunningForTests());
        QTRY_COMPARE(recorded.size(), 1);
        QCOMPARE(recorded.first().objectName, QStringLiteral("updateCheckFailed"));
        // The wording is fixed: it says 60 seconds although the timeouts set above are far
        // shorter.
        QVERIFY(recorded.first().text.startsWith("Updater failed to close 60 seconds"));
    }
};

// Creates the QApplication that the message boxes and dialogs need, then runs the tests.
QTEST_MAIN(KelvoExternalUpdaterTest)
#include "KelvoExternalUpdaterTest.moc"
