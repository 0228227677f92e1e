/*
 * Puts a label and a percent bar in a column and feeds them from one task's signals. `watch` drops
 * the connections to the previous task and joins the new one; `start` does the same and then
 * queues the task's own start. The task is neither owned nor kept alive, so `m_task` is cleared
 * when it is destroyed, and `m_label` stays null when the widget is built without one.
 */
#include "ui/widgets/ProgressWidget.h"

#include "tasks/Task.h"
#include "ui/widgets/BarRange.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>


ProgressWidget::ProgressWidget(QWidget* parent, bool show_label) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    if (show_label) {
        m_label = new QLabel(this);
        m_label->setWordWrap(true);
        // Status texts and failure reasons come from servers and files.
        m_label->setTextFormat(Qt::PlainText);
        layout->addWidget(m_label);
    }
    m_bar = new QProgressBar(this);
    m_bar->setMinimum(0);
    m_bar->setMaximum(100);
    layout->addWidget(m_bar);
}

void ProgressWidget::setProgressFormat(const QString& format)
{
    if (format.isEmpty())
        m_bar->setTextVisible(false);
    else
        m_bar->setFormat(format);
}

void ProgressWidget::resetBar()
{
    m_bar->reset();
}

// Null leaves the current task in place. Watching the same task twice does not double the
// handlers, since the old connections go first.
void ProgressWidget::watch(const Task* task)
{
    if (!task)
        return;
    if (m_task)
        disconnect(m_task, nullptr, this, nullptr);
    m_task = task;
    connect(m_task, &Task::finished, this, &ProgressWidget::handleTaskFinish);
    connect(m_task, &Task::status, this, &ProgressWidget::handleTaskStatus);
    connect(m_task, &Task::progress, this, &ProgressWidget::handleTaskProgress);
    connect(m_task, &QObject::destroyed, this, &ProgressWidget::taskDestroyed);
    if (m_task->isRunning())
        show();
    else
        connect(m_task, &Task::started, this, &ProgressWidget::show);
}

void ProgressWidget::start(const Task* task)
{
    // Null is the caller's slip; ignoring it keeps the widget as it was.
    if (!task)
        return;
    watch(task);
    // Queued, so the caller's code finishes before the task begins; `started` then shows the
    // widget.
    if (!m_task->isRunning())
        QMetaObject::invokeMethod(const_cast<Task*>(m_task), "start", Qt::QueuedConnection);
}

void ProgressWidget::show()
{
    setHidden(false);
}

void ProgressWidget::hide()
{
    setHidden(true);
}

void ProgressWidget::handleTaskFinish()
{
    if (!m_task)
        return;
    if (!m_task->wasSuccessful() && m_label)
        m_label->setText(m_task->failReason());
    if (m_hideOnFinish)
        hide();
}

void ProgressWidget::handleTaskStatus(QString status)
{
    if (m_label)
        m_label->setText(status);
}

void ProgressWidget::handleTaskProgress(qint64 current, qint64 total)
{
    const auto [value, maximum] = fitProgressToBar(current, total);
    // The maximum goes first because QProgressBar ignores a value above its range: 400 of 500
    // would be dropped while the maximum is still 100.
    m_bar->setMaximum(maximum);
    m_bar->setValue(value);
}

void ProgressWidget::taskDestroyed()
{
    m_task = nullptr;
}
