/*
 * Checks that a LogView keeps its text equal to the rows of an item model while rows arrive, leave
 * or are reset, and that scrolling, colours, wrapping and searching behave around it. Simple cases
 * use a QStandardItemModel filled by linesModel(); cases that trim or clear use LogModel, whose
 * line limit drops the oldest rows. The first rows of a model are shown as soon as it is set and
 * removals act at once, but appended rows wait for the event loop. A test therefore calls
 * logViewSettle() after appending, before it reads the text through shownLines().
 */
#include "ui/widgets/LogView.h"

#include "launch/LogModel.h"

#include <QIdentityProxyModel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTextBlock>

#include <memory>

namespace {

// Without a parent the caller owns the returned model. The model owns its items, one column with
// one item per line.
QStandardItemModel* linesModel(const QStringList& lines, QObject* parent = nullptr)
{
    auto* model = new QStandardItemModel(parent);
    for (const QString& line : lines)
        model->appendRow(new QStandardItem(line));
    return model;
}

QStringList numbered(int from, int count)
{
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines;
}

// The text of every line: the blocks before the empty paragraph that ends the document.
QStringList shownLines(const LogView& view)
{
    QStringList lines;
    for (QTextBlock block = view.document()->firstBlock(); block.isValid(); block = block.next())
        lines << block.text();
    // Drops one empty block at most. A document without lines still has one empty block, so it
    // comes out as an empty list and not as a list with one empty string.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QTextCharFormat formatOfLine(const LogView& view, int line)
{
    // Reads the format of the first run of text in the block. That speaks for the whole line only
    // as long as the line has a single format.
    const QTextBlock block = view.document()->findBlockByNumber(line);
    return block.begin().fragment().charFormat();
}

void logViewSettle()
{
    // Delivers the queued calls first, then runs the events that are pending. It does not wait for
    // later work, so a log that needs several turns is checked with QTRY_COMPARE instead.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

} // namespace

class LogViewTest : public QObject {
    Q_OBJECT

private slots:
    void rendersEveryRowAsALine()
    {
        LogView view;
        // Declared after the view and so destroyed before it; the view must cope with its model
        // going first.
        std::unique_ptr<QStandardItemModel> model(linesModel({ "first", "second" }));
        view.setModel(model.get());
        QCOMPARE(view.model(), model.get());
        QCOMPARE(shownLines(view), QStringList({ "first", "second" }));
        // The first two rows were readable right after setModel(); a row appended later shows only
        // after the loop has run.
        model->appendRow(new QStandardItem("third"));
        logViewSettle();
        QCOMPARE(shownLines(view), QStringList({ "first", "second", "third" }));
        // With undo enabled QTextDocument would record the insertions and removals, and a log that
        // keeps rolling would keep growing in memory.
        QVERIFY(!view.document()->isUndoRedoEnabled());
        QCOMPARE(view.wordWrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
        QCOMPARE(view.lineWrapMode(), QPlainTextEdit::WidgetWidth);

        view.setModel(nullptr);
        QVERIFY(view.document()->isEmpty());
        QVERIFY(!view.model());
    }

    void followsTheEnd_data()
    {
        // followingBefore is the state before the rows arrive, and stepsShort is how far above the
        // end the bar is then put. Following starts only at the very end, survives being one step
        // short, and ends at two steps, so one step short gives a different answer depending on
        // the earlier state.
        QTest::addColumn<bool>("followingBefore");
        QTest::addColumn<int>("stepsShort");
        QTest::addColumn<bool>("followsAfter");
        QTest::newRow("at the end starts following") << false << 0 << true;
        QTest::newRow("one short does not start") << false << 1 << false;
        QTest::newRow("one short keeps following") << true << 1 << true;
        QTest::newRow("at the end keeps following") << true << 0 << true;
        QTest::newRow("scrolled up stops following") << true << 2 << false;
    }

    void followsTheEnd()
    {
        QFETCH(bool, followingBefore);
        QFETCH(int, stepsShort);
        QFETCH(bool, followsAfter);
        LogView view;
        // Without wrapping each line is one step of the scroll bar, so stepsShort counts lines.
        view.setWordWrap(false);
        view.resize(300, 200);
        view.show();
        std::unique_ptr<QStandardItemModel> model(linesModel(numbered(0, 200)));
        view.setModel(model.get());
        QScrollBar* bar = view.verticalScrollBar();
        QVERIFY(bar->maximum() > 10);
        // The view is brought into the following state the way a user would do it: go to the end,
        // then let a row arrive.
        if (followingBefore) {
            bar->setValue(bar->maximum());
            model->appendRow(new QStandardItem("start following"));
            logViewSettle();
            QCOMPARE(bar->value(), bar->maximum());
        }
        bar->setValue(bar->maximum() - stepsShort);
        // Two rows raise the maximum by two, so staying and following cannot be confused. With a
        // maximum of M and one step short, the bar is at M - 1 and ends either there or at M + 2.
        const int before = bar->value();
        model->appendRow(new QStandardItem("one more"));
        model->appendRow(new QStandardItem("and another"));
        logViewSettle();
        if (followsAfter)
            QCOMPARE(bar->value(), bar->maximum());
        else
            QCOMPARE(bar->value(), before);
    }

    void coloursFromTheModelCanBeSwitchedOff()
    {
        LogView view;
        std::unique_ptr<QStandardItemModel> model(linesModel({ "coloured", "plain" }));
        QFont bold = view.font();
        bold.setBold(true);
        model->item(0)->setData(QColor(Qt::red), Qt::ForegroundRole);
        model->item(0)->setData(QColor(Qt::yellow), Qt::BackgroundRole);
        model->item(0)->setData(bold, Qt::FontRole);
        view.setModel(model.get());

        QTextCharFormat coloured = formatOfLine(view, 0);
        QCOMPARE(coloured.foreground().color(), QColor(Qt::red));
        QCOMPARE(coloured.background().color(), QColor(Qt::yellow));
        QVERIFY(coloured.font().bold());
        const QTextCharFormat plain = formatOfLine(view, 1);
        // Asks whether the brush is set at all. Comparing colours would not tell an unset brush
        // from one that happens to have the default colour.
        QVERIFY(!plain.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!plain.hasProperty(QTextFormat::BackgroundBrush));
        QVERIFY(!plain.font().bold());

        // Must reformat the lines already shown, with no event loop turn in between. Only the two
        // colours go; the bold font of the model stays.
        view.setColorLines(false);
        coloured = formatOfLine(view, 0);
        QVERIFY(!coloured.hasProperty(QTextFormat::ForegroundBrush));
        QVERIFY(!coloured.hasProperty(QTextFormat::BackgroundBrush));
        QVERIFY(coloured.font().bold());
        QCOMPARE(shownLines(view), QStringList({ "coloured", "plain" }));

        // Setting the value it already has must leave the document untouched: a rebuild would emit
        // contentsChange.
        QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
        view.setColorLines(false);
        QCOMPARE(changes.count(), 0);

        view.setColorLines(true);
        QCOMPARE(formatOfLine(view, 0).foreground().color(), QColor(Qt::red));
    }

    void wordWrapSwitchesTheScrollBar()
    {
        LogView view;
        // Wrapping is on in a new view, so it is switched off first to make both calls real
        // changes.
        view.setWordWrap(false);
        QCOMPARE(view.lineWrapMode(), QPlainTextEdit::NoWrap);
        QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        view.setWordWrap(true);
        QCOMPARE(view.lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(view.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    }

    void findWrapsAround_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("reverse");
        QTest::addColumn<int>("searches");
        // The line the selection ends on; -1: the cursor stays as it was.
        QTest::addColumn<int>("line");
        QTest::newRow("next match") << "alpha" << false << 1 << 2;
        QTest::newRow("forwards wraps to the start") << "alpha" << false << 2 << 0;
        QTest::newRow("and on again") << "alpha" << false << 3 << 2;
        QTest::newRow("case is ignored") << "ALPHA" << false << 1 << 2;
        QTest::newRow("backwards wraps to the end") << "alpha" << true << 1 << 2;
        QTest::newRow("backwards then the earlier one") << "alpha" << true << 2 << 0;
        QTest::newRow("absent text") << "gamma" << false << 1 << -1;
        QTest::newRow("absent text backwards") << "gamma" << true << 1 << -1;
        // An empty search text counts as no match, so the selection must stay.
        QTest::newRow("empty text") << "" << false << 1 << -1;
    }

    void findWrapsAround()
    {
        QFETCH(QString, what);
        QFETCH(bool, reverse);
        QFETCH(int, searches);
        QFETCH(int, line);
        LogView view;
        std::unique_ptr<QStandardItemModel> model(linesModel({ "alpha one", "beta", "alpha two", "beta again" }));
        view.setModel(model.get());
        // Start inside the second line, with "et" selected.
        QTextCursor start(view.document()->findBlockByNumber(1));
        start.movePosition(QTextCursor::NextCharacter);
        start.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 2);
        view.setTextCursor(start);
        if (reverse) {
            start.movePosition(QTextCursor::End);
            view.setTextCursor(start);
        }
        const QTextCursor before = view.textCursor();
        for (int i = 0; i < searches; ++i)
            view.findNext(what, reverse);
        const QTextCursor after = view.textCursor();
        if (line < 0) {
            // Position and anchor are both compared, since a cursor can keep its position and
            // still lose its selection.
            QCOMPARE(after.position(), before.position());
            QCOMPARE(after.anchor(), before.anchor());
            return;
        }
        // Both sides are lowered because the search ignores case: looking for "ALPHA" selects
        // "alpha".
        QCOMPARE(after.selectedText().toLower(), what.toLower());
        QCOMPARE(after.block().blockNumber(), line);
    }

    void followsOnlyTheModelItShows()
    {
        LogView view;
        auto* first = linesModel({ "old" });
        auto* second = linesModel({ "new" });
        // Replacing the model must cut the ties to the first one, or its deletion below would
        // empty a view that already shows the second.
        view.setModel(first);
        view.setModel(second);
        delete first;
        QCOMPARE(view.model(), second);
        QCOMPARE(shownLines(view), QStringList({ "new" }));
        // Deleting the model on show must leave the view without a model and without text, not
        // with a dangling pointer.
        delete second;
        QVERIFY(!view.model());
        QVERIFY(view.document()->isEmpty());
    }

    // Owning the model (through a proxy, as the log pages do) must not call
    // the view while the model and proxy go with it.
    void viewOwningItsModel()
    {
        auto* view = new LogView;
        auto* model = linesModel({ "one", "two" });
        auto* proxy = new QIdentityProxyModel(view);
        model->setParent(view);
        proxy->setSourceModel(model);
        view->setModel(proxy);
        QCOMPARE(shownLines(*view), QStringList({ "one", "two" }));
        // The children are deleted by the QObject destructor, after the LogView part of the object
        // is gone, so a signal still connected to it would reach a half-destroyed view. There is
        // nothing to compare afterwards: the test passes by getting through this line.
        delete view;
    }

    void resetRebuilds()
    {
        LogView view;
        LogModel model;
        view.setModel(&model);
        model.append(MessageLevel::Info, "before");
        // Nothing has been processed yet, so "before" may still be waiting to be inserted. The
        // clear must drop it as well, or it would turn up beside "after".
        model.clear();
        model.append(MessageLevel::Info, "after");
        logViewSettle();
        QCOMPARE(shownLines(view), QStringList({ "after" }));
    }

    // Lines that arrive a row at a time within one turn are laid out once, and
    // the text still matches the model row for row when the model trims
    // lines, shown or not yet shown, before that turn ends.
    void rowsOfOneTurnGoInTogether_data()
    {
        QTest::addColumn<int>("shownFirst");
        QTest::addColumn<int>("appended");
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<int>("trimTo");

        // Rows the model drops in the turn: none of 300 in the burst; 300 of 1300 in the second
        // case, all of them already shown; 43 of 53 in the third, the 3 shown and 40 still
        // waiting; 17 of 25 in the last, the 5 shown and 12 waiting.
        QTest::newRow("burst") << 0 << 300 << 1000 << 0;
        QTest::newRow("rolling over shown lines") << 500 << 800 << 1000 << 0;
        QTest::newRow("rolling past every shown line") << 3 << 50 << 10 << 0;
        QTest::newRow("trim into the waiting rows") << 5 << 20 << 1000 << 8;
    }

    void rowsOfOneTurnGoInTogether()
    {
        QFETCH(int, shownFirst);
        QFETCH(int, appended);
        QFETCH(int, maxLines);
        QFETCH(int, trimTo);

        LogView view;
        view.resize(400, 300);
        view.show();
        LogModel model;
        model.setMaxLines(maxLines);
        view.setModel(&model);
        for (const QString& line : numbered(0, shownFirst))
            model.append(MessageLevel::Info, line);
        logViewSettle();
        QCOMPARE(view.toPlainText(), model.toPlainText());

        // Created after the first rows have settled, so it counts only the changes made by the
        // rows that follow.
        QSignalSpy changes(view.document(), &QTextDocument::contentsChange);
        for (const QString& line : numbered(shownFirst, appended))
            model.append(MessageLevel::Info, line);
        // Lowers the limit while the appended rows are still waiting, so the view's record of what
        // is yet to be inserted has to shrink too.
        if (trimTo > 0)
            model.setMaxLines(trimTo);
        logViewSettle();
        QCOMPARE(shownLines(view).size(), model.rowCount());
        QCOMPARE(view.toPlainText(), model.toPlainText());
        // Holds only for the "burst" case. In the others lines also leave the text, and that may
        // take changes of its own.
        if (maxLines >= shownFirst + appended && trimTo == 0)
            QCOMPARE(changes.count(), 1);
    }

    // A long log goes into the text a slice per event-loop turn, in order,
    // whether set at once or appended in one burst.
    void longLogFillsInTurns_data()
    {
        QTest::addColumn<bool>("appended");
        QTest::newRow("model set") << false;
        QTest::newRow("burst appended") << true;
    }
    void longLogFillsInTurns()
    {
        QFETCH(bool, appended);
        // Two full slices and 17 rows more, so the last slice is a partial one.
        const int total = LogView::rowsPerTurn * 2 + 17;
        LogView view;
        LogModel model;
        model.setMaxLines(total);
        if (!appended) {
            for (const QString& line : numbered(0, total))
                model.append(MessageLevel::Info, line);
            view.setModel(&model);
        } else {
            view.setModel(&model);
            for (const QString& line : numbered(0, total))
                model.append(MessageLevel::Info, line);
            // Delivers only the queued calls meant for the view, not a full turn of the event
            // loop, so that the state after the first slice can be seen.
            QCoreApplication::sendPostedEvents(&view, QEvent::MetaCall);
        }
        // Exactly one slice, from the first row on: more would mean the work was not divided, and
        // other lines would mean it was out of order.
        QCOMPARE(shownLines(view), numbered(0, LogView::rowsPerTurn));
        QTRY_COMPARE(shownLines(view).size(), total);
        QCOMPARE(view.toPlainText(), model.toPlainText());
    }

    // A rolling log drops its oldest line for each new one; the text must not
    // keep what the model let go.
    void rollingLogKeepsItsSize()
    {
        LogView view;
        view.setWordWrap(false);
        view.resize(400, 300);
        view.show();
        LogModel model;
        model.setMaxLines(1000);
        view.setModel(&model);
        for (const QString& line : numbered(0, 5000))
            model.append(MessageLevel::Info, line);
        logViewSettle();
        QCOMPARE(model.rowCount(), 1000);
        const QStringList lines = shownLines(view);
        QCOMPARE(lines.size(), 1000);
        QCOMPARE(view.document()->blockCount(), 1001);
        QCOMPARE(lines.first(), QStringLiteral("line 4000"));
        QCOMPARE(lines.last(), QStringLiteral("line 4999"));
        QCOMPARE(view.toPlainText(), model.toPlainText());
        // An empty view is already at its end, so it follows from the first rows on without being
        // scrolled.
        QCOMPARE(view.verticalScrollBar()->value(), view.verticalScrollBar()->maximum());
    }

    // Reading an earlier part of a rolling log: the lines on screen stay put
    // while the oldest lines leave above them.
    void scrolledUpReaderKeepsItsPlace_data()
    {
        QTest::addColumn<bool>("wrapping");
        QTest::newRow("one line per row") << false;
        QTest::newRow("wrapped rows") << true;
    }

    void scrolledUpReaderKeepsItsPlace()
    {
        QFETCH(bool, wrapping);
        // 20 times 14 characters, far more than fits in a view 400 pixels wide, so each line takes
        // several rows on screen.
        const QString tail = wrapping ? QStringLiteral(" and then some").repeated(20) : QString();
        LogView view;
        view.setWordWrap(wrapping);
        view.resize(400, 300);
        view.show();
        LogModel model;
        model.setMaxLines(1000);
        view.setModel(&model);
        for (const QString& line : numbered(0, 1000))
            model.append(MessageLevel::Info, line + tail);
        logViewSettle();
        // The middle is far enough from the end that the view does not follow, and far enough from
        // the start that the 20 lines dropped later are all above the screen.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
        const QString top = view.cursorForPosition(QPoint(1, 1)).block().text();
        // Counted from the start of the block, because the position in the document shifts when
        // lines above are removed. With wrapping the top of the screen can be in the middle of a
        // line, and the line's text alone would not show a slip of a few rows.
        const int into = view.cursorForPosition(QPoint(1, 1)).position()
                         - view.cursorForPosition(QPoint(1, 1)).block().position();
        // The model is full, so these 20 lines push out the 20 oldest. A scroll bar left at its
        // old value would then show text further down the log.
        for (const QString& line : numbered(1000, 20))
            model.append(MessageLevel::Info, line + tail);
        logViewSettle();
        QCOMPARE(view.cursorForPosition(QPoint(1, 1)).block().text(), top);
        QCOMPARE(view.cursorForPosition(QPoint(1, 1)).position()
                     - view.cursorForPosition(QPoint(1, 1)).block().position(),
                 into);
    }

    void removedRowsLeaveTheText()
    {
        LogView view;
        std::unique_ptr<QStandardItemModel> model(linesModel({ "a", "b", "c", "d" }));
        view.setModel(model.get());
        // Takes out "b" and "c" from the middle, and the text must match without a turn of the
        // event loop.
        model->removeRows(1, 2);
        QCOMPARE(shownLines(view), QStringList({ "a", "d" }));
        // Removes what is now the last line. The append after it shows that the line ends are
        // still right: "e" must get a line of its own and not join "a".
        model->removeRows(1, 1);
        QCOMPARE(shownLines(view), QStringList({ "a" }));
        model->appendRow(new QStandardItem("e"));
        logViewSettle();
        QCOMPARE(shownLines(view), QStringList({ "a", "e" }));
    }
};

QTEST_MAIN(LogViewTest)
#include "LogViewTest.moc"
