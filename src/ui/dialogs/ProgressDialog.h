#pragma once

#include <QDialog>
#include <QList>
#include <QMetaObject>

class QLabel;
class QProgressBar;
class QPushButton;
class Task;

// The standard modal window that runs one task to its end: its status, its
// progress and an optional abort button. The result is Accepted when the
// task succeeded.
class ProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit ProgressDialog(QWidget* parent = nullptr);
    ~ProgressDialog() override;

    void setSkipButton(bool present, const QString& label = QString());
    // Starts the task (queued) unless it runs already, and runs the dialog
    // until it ends. A null task and a finished one return at once.
    int runTask(Task* task);
    Task* currentTask() const { return m_task; }
    bool resultIfFinished(int& code) const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void changeStatus();
    void changeProgress(qint64 current, qint64 total);
    void abortTask();

    QLabel* m_status = nullptr;
    QLabel* m_details = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_skipButton = nullptr;
    Task* m_task = nullptr;
    QList<QMetaObject::Connection> m_connections;
};
