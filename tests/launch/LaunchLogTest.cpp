#include "support/LaunchFixtures.h"

#include "launch/LogModel.h"
#include "launch/TextPrint.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

using namespace launchtest;

namespace {

struct Row {
    MessageLevel level;
    QString text;
};

QList<Row> rows(LaunchTask& task)
{
    QList<Row> out;
    auto model = task.getLogModel();
    for (int r = 0; r < model->rowCount(); ++r) {
        const QModelIndex index = model->index(r);
        out.append({ MessageLevel(model->data(index, LogModel::LevelRole).toInt()), model->data(index, Qt::DisplayRole).toString() });
    }
    return out;
}

}  // namespace

class LaunchLogTest : public QObject {
    Q_OBJECT
private slots:
    void levelsByStream_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<MessageLevel>("stream");
        QTest::addColumn<MessageLevel>("level");
        QTest::addColumn<QString>("shown");
        QTest::newRow("launcher keeps marker") << "!![ERROR]!x" << MessageLevel::Launcher << MessageLevel::Launcher << "!![ERROR]!x";
        QTest::newRow("stdout marker") << "!![WARN]!careful" << MessageLevel::StandardOutput << MessageLevel::Warning << "careful";
        QTest::newRow("stderr marker") << "!![ERROR]!bad" << MessageLevel::StandardError << MessageLevel::Error << "bad";
        QTest::newRow("unknown marker guessed from whole line")
            << "!![STDOUT]!java.io.IOException: x" << MessageLevel::StandardOutput << MessageLevel::Error << "java.io.IOException: x";
        QTest::newRow("guessed header") << "[12:00:00] [main/WARN]: w" << MessageLevel::StandardOutput << MessageLevel::Warning
                                        << "[12:00:00] [main/WARN]: w";
        QTest::newRow("plain stdout unknown") << "hello" << MessageLevel::StandardOutput << MessageLevel::Unknown << "hello";
        QTest::newRow("blank stdout") << "  " << MessageLevel::StandardOutput << MessageLevel::Unknown << "  ";
        QTest::newRow("fatal step line") << "stop" << MessageLevel::Fatal << MessageLevel::Fatal << "stop";
    }
    void levelsByStream()
    {
        QFETCH(QString, line);
        QFETCH(MessageLevel, stream);
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->onLogLine(line, stream);
        const auto shown = rows(*task);
        QCOMPARE(shown.size(), 1);
        QTEST(shown.first().level, "level");
        QTEST(shown.first().text, "shown");
    }

    void stackFrameFollowsLineAbove()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->onLogLines({ "java.lang.RuntimeException: boom", "\tat a.B.c(B.java:1)", "done" }, MessageLevel::StandardError);
        const auto shown = rows(*task);
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[0].level, MessageLevel::Error);
        QCOMPARE(shown[1].level, MessageLevel::Error);
        QCOMPARE(shown[2].level, MessageLevel::Unknown);
    }

    // The lines of one read reach the model as one insertion, shown and
    // levelled as they are when they come one at a time.
    void linesOfOneReadGoInTogether()
    {
        const QStringList lines{ "java.lang.RuntimeException: boom", "\tat a.B.c(B.java:1)", "!![WARN]!careful",
                                 "<log4j:Event logger=\"a\" timestamp=\"1700000000000\" level=\"ERROR\" thread=\"main\">",
                                 "<log4j:Message><![CDATA[broken]]></log4j:Message></log4j:Event>", "\tat c.D.e(D.java:2)", "done" };
        World world;
        auto single = LaunchTask::create(world.instance.get());
        for (const QString& line : lines)
            single->onLogLine(line, MessageLevel::StandardOutput);
        auto together = LaunchTask::create(world.instance.get());
        QSignalSpy inserted(together->getLogModel().get(), &QAbstractItemModel::rowsInserted);
        together->onLogLines(lines, MessageLevel::StandardOutput);
        QCOMPARE(inserted.size(), 1);
        const auto expected = rows(*single);
        const auto shown = rows(*together);
        QCOMPARE(shown.size(), expected.size());
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown[i].text, expected[i].text);
            QCOMPARE(shown[i].level, expected[i].level);
        }
    }

    void emptyStdoutLineShowsNothing()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->onLogLine("", MessageLevel::StandardOutput);
        QCOMPARE(rows(*task).size(), 0);
        task->onLogLine("", MessageLevel::Launcher);
        QCOMPARE(rows(*task).size(), 1);
    }

    void censor()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->setCensorFilter({ { "tok", "<T>" }, { "token123", "<ACCESS TOKEN>" }, { "uuid-1", "<PROFILE ID>" } });
        // Ascending key order: "tok" is replaced before "token123" is looked at.
        QCOMPARE(task->censorText("a token123 b token123"), QString("a <T>en123 b <T>en123"));
        task->setCensorFilter({ { "secret", "<ACCESS TOKEN>" }, { "uuid-1", "<PROFILE ID>" } });
        task->onLogLine("secret and secret for uuid-1", MessageLevel::Launcher);
        task->onLogLine("!![WARN]!secret", MessageLevel::StandardOutput);
        const auto shown = rows(*task);
        QCOMPARE(shown[0].text, QString("<ACCESS TOKEN> and <ACCESS TOKEN> for <PROFILE ID>"));
        QCOMPARE(shown[1].text, QString("<ACCESS TOKEN>"));
        QCOMPARE(shown[1].level, MessageLevel::Warning);
    }

    void eventLineFormat()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->setCensorFilter({ { "secret", "<ACCESS TOKEN>" } });
        const qint64 ms = 1700000000000;
        task->onLogLine(QString(R"(<log4j:Event logger="net.minecraft.Main" timestamp="%1" level="warn" thread="Render thread">)"
                                R"(<log4j:Message>token secret</log4j:Message></log4j:Event>)")
                            .arg(ms),
                        MessageLevel::StandardOutput);
        task->onLogLine(R"(<log4j:Event logger="L"><log4j:Message>m</log4j:Message></log4j:Event>)", MessageLevel::StandardError);
        const auto shown = rows(*task);
        QCOMPARE(shown.size(), 2);
        const QString time = QDateTime::fromMSecsSinceEpoch(ms).toString("HH:mm:ss");
        QCOMPARE(shown[0].text, QString("[%1] [Render thread/warn] [net.minecraft.Main]: token <ACCESS TOKEN>").arg(time));
        QCOMPARE(shown[0].level, MessageLevel::Warning);
        QCOMPARE(shown[1].text, QString("[] [/] [L]: m"));
        QCOMPARE(shown[1].level, MessageLevel::Info);
    }

    void parseErrorLineThenRawLineBothCensored()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->setCensorFilter({ { "secret", "<ACCESS TOKEN>" } });
        task->onLogLine(R"(<log4j:Event thread="secret"><log4j:Message>m</log4j:Message></log4j:Event>)",
                        MessageLevel::StandardOutput);
        const auto shown = rows(*task);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].level, MessageLevel::Error);
        QCOMPARE(shown[0].text,
                 QString("[Log4j Parse Error] Failed to parse log4j log event: log4j:Event Missing required attribute: logger"));
        QCOMPARE(shown[1].level, MessageLevel::StandardOutput);
        QVERIFY(!shown[1].text.contains("secret"));
        QVERIFY(shown[1].text.contains("<ACCESS TOKEN>"));
    }

    void streamsHaveTheirOwnReaders()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->onLogLine(R"(<log4j:Event logger="x">)", MessageLevel::StandardOutput);
        task->onLogLine("error stream line", MessageLevel::StandardError);
        task->onLogLine("<log4j:Message>m</log4j:Message></log4j:Event>", MessageLevel::StandardOutput);
        const auto shown = rows(*task);
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown[0].text, QString("error stream line"));
        QCOMPARE(shown[1].text, QString("[] [/] [x]: m"));
    }

    void modelLimits_data()
    {
        QTest::addColumn<QVariant>("setting");
        QTest::addColumn<int>("capacity");
        QTest::newRow("default") << QVariant(100000) << 100000;
        QTest::newRow("set") << QVariant(20000) << 20000;
        QTest::newRow("zero") << QVariant(0) << 100000;
        QTest::newRow("negative") << QVariant(-3) << 100000;
        QTest::newRow("no number") << QVariant("lots") << 100000;
    }
    void modelLimits()
    {
        QFETCH(QVariant, setting);
        QFETCH(int, capacity);
        World world(setting);
        if (setting.toString() == "lots")
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("ConsoleMaxLines has nonsensical value"));
        auto task = LaunchTask::create(world.instance.get());
        auto model = task->getLogModel();
        QCOMPARE(model->getMaxLines(), capacity);
        QCOMPARE(task->getLogModel().get(), model.get());
        model->setMaxLines(2);  // shows the stored overflow message
        model->clear();
        model->append(MessageLevel::Info, "a");
        model->append(MessageLevel::Info, "b");
        QCOMPARE(model->data(model->index(1), Qt::DisplayRole).toString(),
                 QString("Stopped watching the game log because the log length surpassed %1 lines.\nYou may have to fix your mods "
                         "because the game is still logging to files and likely wasting harddrive space at an alarming rate!")
                     .arg(capacity));
    }

    void textPrintLineWithBreaksIsOneRow()
    {
        World world;
        auto task = LaunchTask::create(world.instance.get());
        task->appendStep(shared_qobject_ptr<LaunchStep>(
            new TextPrint(task.get(), "Minecraft folder is:\n  /x/minecraft\n", MessageLevel::Launcher)));
        task->start();
        const auto shown = rows(*task);
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown[0].text, QString("Minecraft folder is:\n  /x/minecraft\n"));
        QCOMPARE(shown[0].level, MessageLevel::Launcher);
        QVERIFY(task->wasSuccessful());
    }
};

QTEST_GUILESS_MAIN(LaunchLogTest)
#include "LaunchLogTest.moc"
