#pragma once

#include <QPlainTextEdit>

class QAbstractItemModel;
class QTextCharFormat;

// Shows a list model of log lines as text, one paragraph per row, in the
// font and colours the model gives for the row. Follows the end of the log
// while the user is at the bottom.
class LogView : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LogView(QWidget* parent = nullptr);
    ~LogView() override;

    // Not owned.
    virtual void setModel(QAbstractItemModel* model);
    // Also called setLogModel where the log pages attach their models.
    void setLogModel(QAbstractItemModel* model) { setModel(model); }
    QAbstractItemModel* model() const;

public slots:
    void setWordWrap(bool wrapping);
    void setColorLines(bool colorLines);
    void findNext(const QString& what, bool reverse);
    void scrollToBottom();

protected slots:
    void repopulate();
    void rowsInserted(const QModelIndex& parent, int first, int last);
    void rowsAboutToBeInserted(const QModelIndex& parent, int first, int last);
    void rowsRemoved(const QModelIndex& parent, int first, int last);
    void rowsAboutToBeRemoved(const QModelIndex& parent, int first, int last);
    void modelDestroyed(QObject* model);

public:
    // Rows put into the text in one event-loop turn at most; more wait for the next.
    static constexpr int rowsPerTurn = 2000;

    // Shows every line still waiting now.
    void flushPending();

private:
    void insertRows(int first, int last);
    // Shows up to rowsPerTurn waiting lines, queueing the next slice.
    void flushChunk();
    void queueChunk();

    QAbstractItemModel* logModel = nullptr;
    QTextCharFormat* lineFormat = nullptr;
    bool followBottom = false;
    bool scrollQueued = false;
    bool colorLines = true;
    // Rows appended since the last turn, shown together on the next one.
    int pendingFirst = -1;
    int pendingLast = -1;
    bool flushQueued = false;
};
