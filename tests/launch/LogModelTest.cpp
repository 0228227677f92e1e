/*
 * Appends lines to a LogModel and reads its rows back to check a list that holds at most a set
 * number of lines. A full model either rolls, dropping its oldest row, or stops and shows an
 * overflow message in its last row, as setStopOnOverflow() decides. The tests change the capacity,
 * clear, suspend and append in batches at various fill states, then often append again to prove
 * that the next line still lands in the right place. In many of them a QAbstractItemModelTester
 * watches the row signals during every change.
 */
#include "launch/LogModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {

// Reads rows the way a view does, oldest first, so a wrong start position in the ring shows up as
// a wrong order.
QStringList logModelRows(const LogModel& model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.data(model.index(r), Qt::DisplayRole).toString();
    return out;
}

// Both ends are included. If to is below from, nothing is appended, which batchMatchesLineByLine()
// uses when a row asks for 0 lines before the batch.
void appendNumbered(LogModel& model, int from, int to, MessageLevel level = MessageLevel::Info)
{
    for (int i = from; i <= to; ++i)
        model.append(level, QString("line %1").arg(i));
}

// The rows appendNumbered() leaves for the same bounds when none of them is dropped.
QStringList numbered(int from, int to)
{
    QStringList out;
    for (int i = from; i <= to; ++i)
        out << QString("line %1").arg(i);
    return out;
}

// Lines of every kind the text store keeps apart: plain, empty, Latin-1,
// wider characters (some outside the first plane, one a lone surrogate) and
// lines longer than a block of the store.
QString variedLine(int i)
{
    switch (i % 6) {
    case 0:
        return QString("plain %1").arg(i);
    case 1:
        return QString();
    case 2:
        return QString("caf\u00e9 %1 \u00ff").arg(i);
    case 3:
        // The last character lies outside the first plane and takes two QChars, which must stay
        // together.
        return QString("\u65e5\u672c %1 ").arg(i) + QString::fromUcs4(U"\U0001F600");
    case 4:
        // A lone surrogate is not valid UTF-16 and would not survive a round trip through UTF-8,
        // so the store has to keep the code unit itself.
        return QString(QChar(0xd800)) + QString::number(i);
    default:
        return QString(300 * 1024 + i, QChar(i % 2 ? u'x' : u'\u0416'));
    }
}

// Puts a newline after every line, the last one too, as toPlainText() does.
QString joinedLines(const QStringList& lines)
{
    QString out;
    for (const QString& line : lines)
        out += line + '\n';
    return out;
}

}  // namespace

class LogModelTest : public QObject {
    Q_OBJECT
private slots:
    void rollingKeepsNewest()
    {
        LogModel model;
        // Turns any mismatch between row signals and actual rows into a test failure, even where
        // the final rows are right.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMaxLines(3);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        appendNumbered(model, 1, 5);
        QCOMPARE(logModelRows(model), numbered(3, 5));
        QCOMPARE(removed.size(), 2);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 0);
        // Rolling does not count as overflow; only a model that has stopped reports it.
        QVERIFY(!model.isOverFlow());
    }

    void stopOnOverflow_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("appended");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("three of five") << 3 << 5 << QStringList{ "line 1", "line 2", "STOP" };
        // With a single row the message takes the place of the very first line.
        QTest::newRow("capacity one") << 1 << 1 << QStringList{ "STOP" };
        QTest::newRow("not yet full") << 3 << 1 << QStringList{ "line 1" };
    }
    void stopOnOverflow()
    {
        QFETCH(int, capacity);
        QFETCH(int, appended);
        QFETCH(QStringList, expected);
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMaxLines(capacity);
        model.setStopOnOverflow(true);
        model.setOverflowMessage("STOP");
        appendNumbered(model, 1, appended);
        QCOMPARE(logModelRows(model), expected);
        const bool full = expected.size() == capacity;
        QCOMPARE(model.isOverFlow(), full);
        // The overflow row is Fatal although the appended lines were Info.
        if (full)
            QCOMPARE(model.lastLevel(), MessageLevel::Fatal);
    }

    // A capacity below one would leave no room at all: one line is kept.
    void capacityNeverBelowOne_data()
    {
        QTest::addColumn<int>("asked");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
    }
    void capacityNeverBelowOne()
    {
        QFETCH(int, asked);
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        appendNumbered(model, 1, 3);
        // The model already holds three lines, so this call has to shrink it as well as raise the
        // capacity to one.
        model.setMaxLines(asked);
        QCOMPARE(model.getMaxLines(), 1);
        appendNumbered(model, 4, 5);
        QCOMPARE(logModelRows(model), QStringList{ "line 5" });
    }

    // Four lines into two rows stop the model. clear() must lift that stop along with removing the
    // rows, or "again" would be lost, but it leaves the capacity at 2. Views are told by one
    // reset.
    void clearTakesLinesAgainAfterOverflow()
    {
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMaxLines(2);
        model.setStopOnOverflow(true);
        appendNumbered(model, 1, 4);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.clear();
        QCOMPARE(reset.size(), 1);
        QCOMPARE(model.rowCount(), 0);
        model.append(MessageLevel::Info, "again");
        QCOMPARE(logModelRows(model), QStringList{ "again" });
        QCOMPARE(model.getMaxLines(), 2);
    }

    // Lines that arrive while suspended are dropped, not queued: 3 and 4 do not turn up after the
    // model resumes.
    void suspendedDropsLines()
    {
        LogModel model;
        appendNumbered(model, 1, 2);
        model.suspend(true);
        QVERIFY(model.suspended());
        appendNumbered(model, 3, 4);
        QCOMPARE(logModelRows(model), numbered(1, 2));
        model.suspend(false);
        appendNumbered(model, 5, 5);
        QCOMPARE(logModelRows(model), (QStringList{ "line 1", "line 2", "line 5" }));
    }

    // The fourth line takes the place of the first, so the newest line is no longer in the last
    // slot of the ring and lastLevel() has to follow the ring's order. An empty model answers
    // Unknown.
    void lastLevelAfterRoll()
    {
        LogModel model;
        model.setMaxLines(3);
        model.append(MessageLevel::Info, "a");
        model.append(MessageLevel::Info, "b");
        model.append(MessageLevel::Info, "c");
        model.append(MessageLevel::Error, "d");
        QCOMPARE(model.lastLevel(), MessageLevel::Error);
        QCOMPARE(LogModel().lastLevel(), MessageLevel::Unknown);
    }

    void shrinkRolledModel()
    {
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMaxLines(5);
        appendNumbered(model, 1, 10);
        QCOMPARE(logModelRows(model), numbered(6, 10));
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setMaxLines(3);
        QCOMPARE(logModelRows(model), numbered(8, 10));
        QCOMPARE(removed.size(), 1);
        QCOMPARE(removed.at(0).at(1).toInt(), 0);
        QCOMPARE(removed.at(0).at(2).toInt(), 1);
        QCOMPARE(model.rowCount(), 3);
        appendNumbered(model, 11, 11);
        QCOMPARE(logModelRows(model), numbered(9, 11));
    }

    // Growing must neither touch the rows nor signal a removal.
    void growKeepsLines()
    {
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        appendNumbered(model, 1, 10);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        model.setMaxLines(100000);
        QCOMPARE(model.getMaxLines(), 100000);
        QCOMPARE(logModelRows(model), numbered(1, 10));
        QCOMPARE(removed.size(), 0);
    }

    void shrinkUnrolledKeepsNewest()
    {
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        appendNumbered(model, 1, 10);
        model.setMaxLines(5);
        QCOMPARE(logModelRows(model), numbered(6, 10));
        appendNumbered(model, 11, 12);
        QCOMPARE(logModelRows(model), numbered(8, 12));
    }

    void rolledGrowRebuildsInOrder()
    {
        LogModel model;
        model.setMaxLines(4);
        appendNumbered(model, 1, 6);
        model.setMaxLines(8);
        QCOMPARE(logModelRows(model), numbered(3, 6));
        appendNumbered(model, 7, 10);
        QCOMPARE(logModelRows(model), numbered(3, 10));
    }

    // The ring fills as lines come, rolls at its limit, and rolls again past a
    // new limit after a resize, keeping the newest lines in order each time.
    void rollsAgainAfterGrowing()
    {
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMaxLines(100000);
        appendNumbered(model, 1, 3);
        model.setMaxLines(4);
        appendNumbered(model, 4, 9);
        QCOMPARE(logModelRows(model), numbered(6, 9));
        // Four lines are kept and two rows are free: 10 and 11 fill them, then 12 and 13 push out
        // 6 and 7.
        model.setMaxLines(6);
        appendNumbered(model, 10, 13);
        QCOMPARE(logModelRows(model), numbered(8, 13));
        // clear() keeps the capacity of 6, so of the next eight lines the last six remain.
        model.clear();
        appendNumbered(model, 14, 21);
        QCOMPARE(logModelRows(model), numbered(16, 21));
        QCOMPARE(model.lastLevel(), MessageLevel::Info);
    }

    // Lines appended together end as they would one at a time, whatever the
    // ring held before and however far past its limit the batch goes.
    void batchMatchesLineByLine_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("batch");
        QTest::addColumn<bool>("stop");
        // 0 means that the capacity is not changed before the batch.
        QTest::addColumn<int>("grownTo");
        QTest::newRow("fits") << 10 << 3 << 4 << false << 0;
        QTest::newRow("fills exactly") << 10 << 3 << 7 << false << 0;
        QTest::newRow("rolls while growing") << 10 << 3 << 9 << false << 0;
        QTest::newRow("rolls from empty") << 10 << 0 << 14 << false << 0;
        // 17 lines in 10 rows have already rolled, so the batch starts in the middle of the ring.
        QTest::newRow("rolls a full ring") << 10 << 17 << 6 << false << 0;
        // Only the last 10 of the 33 batch lines can remain, and none of the earlier ones.
        QTest::newRow("longer than the ring") << 10 << 17 << 33 << false << 0;
        QTest::newRow("rolls after a grow") << 6 << 9 << 7 << false << 10;
        QTest::newRow("stops at the limit") << 10 << 3 << 12 << true << 0;
        QTest::newRow("already stopped") << 10 << 12 << 3 << true << 0;
    }
    void batchMatchesLineByLine()
    {
        QFETCH(int, capacity);
        QFETCH(int, before);
        QFETCH(int, batch);
        QFETCH(bool, stop);
        QFETCH(int, grownTo);
        LogModel single;
        LogModel batched;
        QAbstractItemModelTester tester(&batched, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QList<LogModel::Line> lines;
        for (int i = 1; i <= batch; ++i)
            lines.append({ i % 2 ? MessageLevel::Warning : MessageLevel::Error, QString("batch %1").arg(i) });
        // Both models get the same history, so any later difference comes from the batch append
        // alone. The single model is the yardstick.
        for (LogModel* model : { &single, &batched }) {
            model->setMaxLines(capacity);
            model->setStopOnOverflow(stop);
            appendNumbered(*model, 1, before);
            if (grownTo > 0)
                model->setMaxLines(grownTo);
        }
        for (const LogModel::Line& line : lines)
            single.append(line.level, line.text);
        // Attached after the first lines, so it counts just the insertions made by the batch.
        QSignalSpy inserted(&batched, &QAbstractItemModel::rowsInserted);
        batched.append(lines);
        QCOMPARE(logModelRows(batched), logModelRows(single));
        QCOMPARE(batched.lastLevel(), single.lastLevel());
        QCOMPARE(batched.isOverFlow(), single.isOverFlow());
        // A stopped log takes nothing more; otherwise one insertion.
        QCOMPARE(inserted.size(), stop && before >= capacity ? 0 : 1);
        // The ring goes on from where the batch left it.
        appendNumbered(single, 100, 104);
        appendNumbered(batched, 100, 104);
        QCOMPARE(logModelRows(batched), logModelRows(single));
    }

    void capacityBelowOneIsOne_data()
    {
        QTest::addColumn<int>("requested");
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
    }
    // Besides the capacity, this checks the rows straight after the shrink, before another append:
    // the newest line, 3, must already be the one left.
    void capacityBelowOneIsOne()
    {
        QFETCH(int, requested);
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        appendNumbered(model, 1, 3);
        model.setMaxLines(requested);
        QCOMPARE(model.getMaxLines(), 1);
        QCOMPARE(logModelRows(model), numbered(3, 3));
        appendNumbered(model, 4, 4);
        QCOMPARE(logModelRows(model), numbered(4, 4));
    }

    void dataRoles()
    {
        LogModel model;
        model.append(MessageLevel::Error, "boom");
        const QModelIndex first = model.index(0);
        QCOMPARE(model.data(first, Qt::DisplayRole).toString(), QString("boom"));
        QCOMPARE(model.data(first, Qt::EditRole).toString(), QString("boom"));
        // 256 is the value of Qt::UserRole. The model answers it with the level as a number, 9 for
        // Error.
        QCOMPARE(model.data(first, 256).toInt(), 9);
        QVERIFY(!model.data(first, Qt::ToolTipRole).isValid());
        // Row 1 lies past the end, so index() gives an invalid index and data() an empty QVariant.
        QVERIFY(!model.data(model.index(1), Qt::DisplayRole).isValid());
        // A list has no rows below a row; a non-zero count here would make it look like a tree.
        QCOMPARE(model.rowCount(first), 0);
    }

    // An empty model gives an empty string, not a lone newline, while a model with lines ends its
    // text with one.
    void plainText()
    {
        LogModel model;
        QCOMPARE(model.toPlainText(), QString());
        model.append(MessageLevel::Info, "first");
        model.append(MessageLevel::Error, "second");
        QCOMPARE(model.toPlainText(), QString("first\nsecond\n"));
    }

    // Whatever a line holds, its row and the copied text give it back as it
    // was appended, one line at a time or in a batch, while the ring fills,
    // rolls (freeing the oldest text) or stops at its overflow line.
    void linesComeBackAsAppended_data()
    {
        QTest::addColumn<int>("capacity");
        QTest::addColumn<int>("appended");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("batch");
        QTest::newRow("filling") << 100 << 40 << false << false;
        QTest::newRow("rolling") << 7 << 40 << false << false;
        QTest::newRow("rolling in a batch") << 7 << 40 << false << true;
        // The batch alone is more than four times the capacity, so 18 of its 23 lines must be
        // passed over.
        QTest::newRow("batch longer than the ring") << 5 << 23 << false << true;
        QTest::newRow("stopping") << 9 << 40 << true << false;
        QTest::newRow("stopping in a batch") << 9 << 40 << true << true;
    }
    void linesComeBackAsAppended()
    {
        QFETCH(int, capacity);
        QFETCH(int, appended);
        QFETCH(bool, stop);
        QFETCH(bool, batch);
        LogModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMaxLines(capacity);
        model.setStopOnOverflow(stop);
        // The arrow lies outside Latin-1, so the overflow message has to come back whole like any
        // wide line.
        model.setOverflowMessage("STOP \u2192");
        QStringList all;
        QList<LogModel::Line> lines;
        for (int i = 0; i < appended; ++i) {
            all << variedLine(i);
            lines.append({ MessageLevel::Info, all.last() });
        }
        if (batch) {
            model.append(lines);
        } else {
            for (const LogModel::Line& line : lines)
                model.append(line.level, line.text);
        }
        QStringList expected = stop ? all.mid(0, capacity - 1) : all.mid(qMax(0, appended - capacity));
        if (stop)
            expected << "STOP \u2192";
        QCOMPARE(logModelRows(model), expected);
        QCOMPARE(model.toPlainText(), joinedLines(expected));
    }

    // A long rolling log keeps its newest lines intact as their text moves
    // on through many blocks, and after a capacity change and a clear.
    void rollingAcrossManyBlocks()
    {
        LogModel model;
        model.setMaxLines(1000);
        QStringList all;
        for (int i = 0; i < 20000; ++i) {
            // Every third line has a character beyond Latin-1, and the filler runs from 0 to 96
            // letters, so width and length keep changing as the log rolls.
            all << QString(i % 3 ? "line %1 \u00e9 %2" : "line %1 \u4e00 %2").arg(i).arg(QString(i % 97, 'y'));
            model.append(MessageLevel::Info, all.last());
        }
        QCOMPARE(logModelRows(model), all.mid(all.size() - 1000));
        model.setMaxLines(300);
        QCOMPARE(model.toPlainText(), joinedLines(all.mid(all.size() - 300)));
        // Growing again does not bring back dropped lines: the 300 that were kept and the new one
        // make 301 rows.
        model.setMaxLines(2000);
        model.append(MessageLevel::Error, "after");
        QCOMPARE(model.rowCount(), 301);
        QCOMPARE(model.data(model.index(300), Qt::DisplayRole).toString(), QString("after"));
        QCOMPARE(model.data(model.index(0), Qt::DisplayRole).toString(), all.at(all.size() - 300));
        model.clear();
        // An empty line is still a row and shows up in the copied text as a lone newline.
        model.append(MessageLevel::Info, QString());
        model.append(MessageLevel::Info, "again");
        QCOMPARE(model.toPlainText(), QString("\nagain\n"));
    }

    // Fixes the defaults of a new model: wrapping and colours on and room for 1000 lines, which
    // other tests here rely on when they append before setting a capacity.
    void flags()
    {
        LogModel model;
        QVERIFY(model.wrapLines());
        QVERIFY(model.colorLines());
        QCOMPARE(model.getMaxLines(), 1000);
        model.setLineWrap(false);
        model.setColorLines(false);
        QVERIFY(!model.wrapLines());
        QVERIFY(!model.colorLines());
    }
};

// Starts the tests with a QCoreApplication only, so the model has to work without a GUI.
QTEST_GUILESS_MAIN(LogModelTest)
#include "LogModelTest.moc"
