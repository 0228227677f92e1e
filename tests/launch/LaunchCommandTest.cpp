#include "support/LaunchFixtures.h"

#include "launch/LaunchCommand.h"
#include "launch/LogModel.h"
#include "support/TestFiles.h"

#include <QSignalSpy>
#include <QTest>

using namespace launchtest;

namespace {

QStringList logTexts(LaunchTask& task)
{
    QStringList out;
    auto model = task.getLogModel();
    for (int r = 0; r < model->rowCount(); ++r)
        out << model->data(model->index(r), Qt::DisplayRole).toString();
    return out;
}

}  // namespace

class LaunchCommandTest : public QObject {
    Q_OBJECT
private slots:
    void runs_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("succeeds");
        QTest::newRow("quoted argument") << "printf '[%s]\\n' 'a b' c"
                                         << QStringList{ "Running Pre-Load command: printf [%s]\\n a b c", "[a b]", "[c]",
                                                         "Process exited with code 0.", "Pre-Load command ran successfully.\n\n" }
                                         << true;
        QTest::newRow("unset variable stays") << "printf '%s\\n' $NOT_SET_AT_ALL"
                                              << QStringList{ "Running Pre-Load command: printf %s\\n $NOT_SET_AT_ALL", "$NOT_SET_AT_ALL",
                                                              "Process exited with code 0.", "Pre-Load command ran successfully.\n\n" }
                                              << true;
        QTest::newRow("blank") << "   " << QStringList{ "Running Pre-Load command: ", "Pre-Load command is empty, skipping." } << false;
        QTest::newRow("quotes only") << "''" << QStringList{ "Running Pre-Load command: ", "Pre-Load command is empty, skipping." }
                                     << false;
        QTest::newRow("exit 3") << "sh -c 'exit 3'"
                                << QStringList{ "Running Pre-Load command: sh -c exit 3", "Process exited with code 3.",
                                                "Pre-Load command failed with code 3.\n\n" }
                                << false;
    }
    void runs()
    {
        QFETCH(QString, command);
        QFETCH(bool, succeeds);
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(new LaunchCommand(task.get(), command, "Pre-Load")));
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(task->wasSuccessful(), succeeds);
        QTEST(logTexts(*task), "expected");
    }

    void valueWithSpacesAndShellCharactersStaysOneArgument()
    {
        World world;
        QTemporaryDir dir;
        const QString folder = dir.path() + "/inst dir; $(x) \"q\"";
        QVERIFY(TestFiles::write(folder + "/script.sh", "#!/bin/sh\nprintf 'ran [%s]\\n' \"$1\"\n", 0755));
        world.instance->environment.insert("INST_DIR", folder);
        auto task = LaunchTask::create(world.instance.get());
        auto* step = new LaunchCommand(task.get(), "$INST_DIR/script.sh \"$INST_DIR\"", "Pre-Launch");
        task->appendStep(shared_qobject_ptr<LaunchStep>(step));
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY2(task->wasSuccessful(), qPrintable(task->failReason()));
        QVERIFY(logTexts(*task).contains("ran [" + folder + "]"));
    }

    void missingProgram()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(new LaunchCommand(task.get(), "/nonexistent/tool", "Post-Launch")));
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QCOMPARE(task->failReason(), QString("Post-Launch command failed with code 0.\n\n"));
        const QStringList lines = logTexts(*task);
        QVERIFY(lines[1].startsWith("The process failed to start: "));
    }

    void abortKillsCommand()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        auto* step = new LaunchCommand(task.get(), "sleep 30", "Pre-Launch");
        task->appendStep(shared_qobject_ptr<LaunchStep>(step));
        QSignalSpy finished(task.get(), &Task::finished);
        QSignalSpy started(step, &Task::started);
        task->start();
        QTRY_VERIFY(logTexts(*task).size() >= 1);
        QVERIFY(task->abort());
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(task->failReason().startsWith("Pre-Launch command failed with code "));
        QVERIFY(logTexts(*task).contains("Process was killed by user."));
    }

    void workingDirectory()
    {
        World world;
        QTemporaryDir dir;
        auto task = LaunchTask::create(world.instance.get());
        auto* step = new LaunchCommand(task.get(), "pwd", "Pre-Load");
        step->setWorkingDirectory(dir.path());
        task->appendStep(shared_qobject_ptr<LaunchStep>(step));
        QSignalSpy finished(task.get(), &Task::finished);
        task->start();
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
        QVERIFY(logTexts(*task).contains(QFileInfo(dir.path()).canonicalFilePath()));
    }
};

QTEST_GUILESS_MAIN(LaunchCommandTest)
#include "LaunchCommandTest.moc"
