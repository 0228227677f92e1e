#pragma once

#include "tasks/TaskStepProgress.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QUuid>

#include <memory>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QTimer;
class DownloadCenterOpener;
class QVBoxLayout;
class SubTaskProgressBar;
class Task;

// The standard modal window that runs one task to its end: its status, its
// progress, a row per reported step and an optional abort button. The result
// is Accepted when the task succeeded.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;

    void setSkipButton(bool present, const QString& label = QString());
    // The window behind the DOWNLOAD CENTER button; the button is disabled
    // without one (null).
    void setDownloadCenter(DownloadCenterOpener* opener);
    // Opens the window (window-modal) without waiting, starts the task
    // (queued) unless it runs already and follows it to its end; the window
    // then closes, ended() is emitted once and the window deletes itself. A
    // null or finished task opens nothing: ended() comes from the event loop.
    void runTask(Task* task);
    // As runTask, and the task is deleted (deferred) with the window.
    void runOwnedTask(std::unique_ptr<Task> task);
    // The boxes this kind of job raises at its end, raised here and not by
    // each caller: on failure one box titled failureTitle with the task's
    // reason, and on a success with warnings one titled warningsTitle (none
    // when empty). They belong to the window's parent and show plain text.
    void setOutcomeBoxes(const QString& failureTitle, const QString& warningsTitle = QString());
    // The box raised at the task's end, while it is open; read it from
    // ended() to go on only once it has been read.
    QDialog* outcomeBox() const { return m_outcomeBox; }
    Task* currentTask() const { return m_task; }
    // Once the task has ended: stores Accepted when it succeeded, Rejected
    // otherwise; false (code untouched) before that.
    bool resultIfFinished(int& code) const;

signals:
    // Once per runTask, when the task has ended (or at once for one that
    // had): whether it succeeded.
    void ended(bool succeeded);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void onTaskFailed(QString failure);
    void onTaskSucceeded();
    void changeStatus(const QString& status);
    void changeProgress(qint64 current, qint64 total);
    void changeStepProgress(const TaskStepProgress& task_progress);
    void on_skipButton_clicked(bool checked);

private:
    struct Form;

    // Follows the task; false when there is nothing to run (null or ended).
    bool watchTask(Task* task);
    void relayout(bool recentre);
    void followTask();
    void settleLater();
    void settle();
    void showTask();
    void showRows();
    void addStepRow(const QUuid& uid);
    void releaseStepRow(const QUuid& uid);
    void placeRows();
    void showStep(const TaskStepProgress& task_progress);
    void abortIfAllowed();
    void raiseOutcomeBoxes(Task* task, bool succeeded);

    Form* ui = nullptr;
    QPushButton* m_downloadsButton = nullptr;
    DownloadCenterOpener* m_downloadCenter = nullptr;
    Task* m_task = nullptr;
    QList<QMetaObject::Connection> m_connections;
    // The rows of running steps. A finished step's row is kept hidden for
    // the next step (a long install finishes thousands), so the window holds
    // as many rows as steps ever ran at once.
    QHash<QUuid, SubTaskProgressBar*> m_stepRows;
    QList<SubTaskProgressBar*> m_freeRows;
    // The order each step first reported in, kept for finished steps too: a
    // step that reports again gets a row in its own place.
    QHash<QUuid, quint64> m_stepOrder;
    QHash<SubTaskProgressBar*, quint64> m_rowOrder;
    // Rows made while settling, whose own layouts wait for their texts.
    QList<SubTaskProgressBar*> m_newRows;
    quint64 m_nextRowOrder = 0;
    // Each step's last report since the window last settled.
    QHash<QUuid, TaskStepProgress> m_pendingSteps;
    // The window follows its task at most once a frame (see settleLater):
    // when the overall bar and texts and when the rows last changed.
    QElapsedTimer m_taskShown;
    QElapsedTimer m_rowsShown;
    QTimer* m_frameTimer = nullptr;
    bool m_settleQueued = false;
    bool m_statusPending = false;
    bool m_progressPending = false;
    qint64 m_progressCurrent = 0;
    qint64 m_progressTotal = 0;
    bool m_relayoutPending = false;
    QString m_failureTitle;
    QPointer<QDialog> m_outcomeBox;
    QString m_warningsTitle;
    bool m_taskFailed = false;
};
