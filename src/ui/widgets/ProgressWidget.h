#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class Task;

// An inline progress bar, optionally with a status line above it, that follows
// one task: it shows itself while the task runs and can hide itself after.
class ProgressWidget : public QWidget {
    Q_OBJECT
public:
    explicit ProgressWidget(QWidget* parent = nullptr, bool show_label = true);

    void setHideOnFinish(bool hide) { m_hideOnFinish = hide; }
    // Also called setHideWhenFinished where the pack pages build theirs.
    void setHideWhenFinished(bool hide) { setHideOnFinish(hide); }
    void setProgressFormat(const QString& format);
    // Back to no progress shown.
    void resetBar();

public slots:
    void watch(const Task* task);
    // Watches the task and starts it on the next turn of the event loop
    // unless it runs already.
    void start(const Task* task);
    void show();
    void hide();

private slots:
    void handleTaskFinish();
    void handleTaskStatus(QString status);
    void handleTaskProgress(qint64 current, qint64 total);
    void taskDestroyed();

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_bar = nullptr;
    const Task* m_task = nullptr;
    bool m_hideOnFinish = false;
};
