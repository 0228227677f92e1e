#include "ui/widgets/LogView.h"

#include <QAbstractItemModel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

LogView::LogView(QWidget* parent) : QPlainTextEdit(parent)
{
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    lineFormat = new QTextCharFormat(currentCharFormat());
    // A log is read, not edited: an undo stack would only hold every line twice.
    document()->setUndoRedoEnabled(false);
}

LogView::~LogView()
{
    // A model that is our child dies after this destructor, and would call
    // our slots on a view that is only a QWidget by then.
    if (logModel)
        disconnect(logModel, nullptr, this, nullptr);
    delete lineFormat;
}

void LogView::setModel(QAbstractItemModel* model)
{
    if (logModel) {
        disconnect(logModel, &QAbstractItemModel::modelReset, this, &LogView::repopulate);
        disconnect(logModel, &QAbstractItemModel::rowsInserted, this, &LogView::rowsInserted);
        disconnect(logModel, &QAbstractItemModel::rowsAboutToBeInserted, this, &LogView::rowsAboutToBeInserted);
        disconnect(logModel, &QAbstractItemModel::rowsRemoved, this, &LogView::rowsRemoved);
        disconnect(logModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &LogView::rowsAboutToBeRemoved);
        disconnect(logModel, &QObject::destroyed, this, &LogView::modelDestroyed);
    }
    logModel = model;
    if (logModel) {
        connect(logModel, &QAbstractItemModel::modelReset, this, &LogView::repopulate);
        connect(logModel, &QAbstractItemModel::rowsInserted, this, &LogView::rowsInserted);
        connect(logModel, &QAbstractItemModel::rowsAboutToBeInserted, this, &LogView::rowsAboutToBeInserted);
        connect(logModel, &QAbstractItemModel::rowsRemoved, this, &LogView::rowsRemoved);
        connect(logModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &LogView::rowsAboutToBeRemoved);
        connect(logModel, &QObject::destroyed, this, &LogView::modelDestroyed);
    }
    repopulate();
}

QAbstractItemModel* LogView::model() const
{
    return logModel;
}

void LogView::setWordWrap(bool wrapping)
{
    if (wrapping) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
    } else {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setLineWrapMode(QPlainTextEdit::NoWrap);
    }
}

void LogView::setColorLines(bool value)
{
    if (colorLines == value)
        return;
    colorLines = value;
    repopulate();
}

void LogView::rowsAboutToBeInserted(const QModelIndex&, int, int)
{
    const QScrollBar* bar = verticalScrollBar();
    const int maximum = bar->maximum();
    const int value = bar->value();
    // Once following, one step short of the end still counts as the end.
    followBottom = followBottom ? maximum - value <= 1 : value == maximum;
}

void LogView::rowsInserted(const QModelIndex& parent, int first, int last)
{
    if (!logModel || parent.isValid() || first > last)
        return;
    // A game log comes a row at a time; laying out per row would cost far
    // more than the text, so the rows of one turn go in together.
    if (pendingFirst >= 0 && first != pendingLast + 1)
        flushPending();
    if (pendingFirst < 0)
        pendingFirst = first;
    pendingLast = last;
    queueChunk();
}

void LogView::queueChunk()
{
    if (!flushQueued) {
        flushQueued = true;
        QMetaObject::invokeMethod(this, &LogView::flushChunk, Qt::QueuedConnection);
    }
}

void LogView::flushPending()
{
    if (pendingFirst < 0)
        return;
    const int first = pendingFirst;
    const int last = pendingLast;
    pendingFirst = pendingLast = -1;
    if (logModel)
        insertRows(first, last);
}

void LogView::flushChunk()
{
    flushQueued = false;
    if (pendingFirst < 0)
        return;
    // A long log (a whole file read at once) goes in a slice per event-loop
    // turn, so the window keeps painting and answering meanwhile.
    const int first = pendingFirst;
    const int last = std::min(pendingLast, first + rowsPerTurn - 1);
    if (last == pendingLast)
        pendingFirst = pendingLast = -1;
    else
        pendingFirst = last + 1;
    if (logModel)
        insertRows(first, last);
    if (pendingFirst >= 0)
        queueChunk();
}

void LogView::rowsAboutToBeRemoved(const QModelIndex& parent, int, int last)
{
    // A rolling log drops lines already shown, and the waiting rows just move
    // up; rows that go before they were shown are read while still there.
    if (!parent.isValid() && pendingFirst >= 0 && last >= pendingFirst)
        flushPending();
}

void LogView::insertRows(int first, int last)
{
    const QModelIndex parent;
    // One edit block per burst, so the view lays out once per burst rather
    // than once per line.
    QTextCursor builder(document());
    builder.movePosition(QTextCursor::End);
    builder.beginEditBlock();
    // Lines of one look go in as one run: a format per line costs more than
    // the text itself in a fast log.
    QString run;
    QTextCharFormat runFormat;
    QVariant runFont;
    QVariant runForeground;
    QVariant runBackground;
    bool haveRun = false;
    const auto flush = [&] {
        if (haveRun)
            builder.insertText(run, runFormat);
        run.clear();
    };
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = logModel->index(row, 0, parent);
        const QVariant font = index.data(Qt::FontRole);
        const QVariant foreground = colorLines ? index.data(Qt::ForegroundRole) : QVariant();
        const QVariant background = colorLines ? index.data(Qt::BackgroundRole) : QVariant();
        if (!haveRun || font != runFont || foreground != runForeground || background != runBackground) {
            flush();
            QTextCharFormat format = *lineFormat;
            if (font.isValid())
                format.setFont(font.value<QFont>(), QTextCharFormat::FontPropertiesAll);
            if (foreground.isValid())
                format.setForeground(QBrush(foreground.value<QColor>()));
            if (background.isValid())
                format.setBackground(QBrush(background.value<QColor>()));
            runFormat = format;
            runFont = font;
            runForeground = foreground;
            runBackground = background;
            haveRun = true;
        }
        run += index.data(Qt::DisplayRole).toString();
        run += QChar::ParagraphSeparator;
    }
    flush();
    builder.endEditBlock();

    if (followBottom && !scrollQueued) {
        scrollQueued = true;
        QMetaObject::invokeMethod(this, &LogView::scrollToBottom, Qt::QueuedConnection);
    }
}

void LogView::rowsRemoved(const QModelIndex& parent, int first, int last)
{
    // A rolling log drops its oldest lines; the text drops them too, so the
    // view holds as many lines as the model. Removals elsewhere do not occur
    // in a log but are mirrored block for block all the same.
    if (!logModel || parent.isValid() || first > last)
        return;
    if (pendingFirst >= 0) {
        pendingFirst -= last - first + 1;
        pendingLast -= last - first + 1;
    }
    QTextDocument* doc = document();
    const QTextBlock from = doc->findBlockByNumber(first);
    if (!from.isValid())
        return;
    const QTextBlock to = doc->findBlockByNumber(last + 1);
    // The reader's place: the line at the top of the view, which must not
    // move when lines above it leave.
    QScrollBar* bar = verticalScrollBar();
    const QTextBlock top = firstVisibleBlock();
    const int topNumber = top.blockNumber();
    const int intoTop = bar->value() - top.firstLineNumber();

    QTextCursor cursor(doc);
    cursor.setPosition(from.position());
    if (to.isValid())
        cursor.setPosition(to.position(), QTextCursor::KeepAnchor);
    else
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();

    if (topNumber > last) {
        const QTextBlock kept = doc->findBlockByNumber(topNumber - (last - first + 1));
        bar->setValue(kept.firstLineNumber() + intoTop);
    }
}

void LogView::findNext(const QString& what, bool reverse)
{
    if (what.isEmpty())
        return;
    flushPending();
    const QTextDocument::FindFlags flags = reverse ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    if (find(what, flags))
        return;
    QTextCursor cursor = textCursor();
    if (reverse) {
        if (cursor.atEnd())
            return;
        cursor.movePosition(QTextCursor::End);
    } else {
        if (cursor.atStart())
            return;
        cursor.movePosition(QTextCursor::Start);
    }
    const QTextCursor found = document()->find(what, cursor, flags);
    if (!found.isNull())
        setTextCursor(found);
}

void LogView::scrollToBottom()
{
    scrollQueued = false;
    verticalScrollBar()->setSliderPosition(verticalScrollBar()->maximum());
}

void LogView::repopulate()
{
    pendingFirst = pendingLast = -1;
    clear();
    if (logModel) {
        const int rows = logModel->rowCount();
        if (rows > 0) {
            // The first slice now, the rest on the turns that follow.
            pendingFirst = 0;
            pendingLast = rows - 1;
            flushChunk();
        }
    }
}

void LogView::modelDestroyed(QObject* model)
{
    if (model == logModel)
        setModel(nullptr);
}
