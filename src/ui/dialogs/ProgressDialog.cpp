#include "ui/dialogs/ProgressDialog.h"

#include "core/tasks/Task.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("quorvaleProgressDialog"));
    setWindowTitle(tr("Quorvale / Working"));
    setMinimumSize(480, 60);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto* layout = new QVBoxLayout(this);
    auto* labels = new QHBoxLayout;
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("globalStatusLabel"));
    m_status->setWordWrap(true);
    m_status->setTextFormat(Qt::PlainText);
    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("globalStatusDetailsLabel"));
    m_details->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_details->setTextFormat(Qt::PlainText);
    labels->addWidget(m_status, 1);
    labels->addWidget(m_details, 0);
    layout->addLayout(labels);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("globalProgressBar"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_progress);
    m_skipButton = new QPushButton(tr("Skip"), this);
    m_skipButton->setObjectName(QStringLiteral("skipButton"));
    connect(m_skipButton, &QPushButton::clicked, this, &ProgressDialog::abortTask);
    layout->addWidget(m_skipButton);
    setSkipButton(false);
}

ProgressDialog::~ProgressDialog()
{
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
}

void ProgressDialog::setSkipButton(bool present, const QString& label)
{
    m_skipButton->setAutoDefault(false);
    m_skipButton->setDefault(false);
    m_skipButton->setFocusPolicy(Qt::ClickFocus);
    m_skipButton->setEnabled(present);
    m_skipButton->setVisible(present);
    if (present)
        m_skipButton->setText(label);
    adjustSize();
}

int ProgressDialog::runTask(Task* task)
{
    m_task = task;
    if (!task) {
        qDebug() << "Programmer error: Progress dialog created with null task.";
        return Accepted;
    }
    if (task->isFinished())
        return task->wasSuccessful() ? Accepted : Rejected;

    m_connections << connect(task, &Task::failed, this, [this] {
        reject();
        hide();
    });
    m_connections << connect(task, &Task::succeeded, this, [this] {
        accept();
        hide();
    });
    m_connections << connect(task, &Task::status, this, &ProgressDialog::changeStatus);
    m_connections << connect(task, &Task::details, this, &ProgressDialog::changeStatus);
    m_connections << connect(task, &Task::progress, this, &ProgressDialog::changeProgress);
    m_connections << connect(task, &Task::aborted, this, &QWidget::hide);
    m_connections << connect(task, &Task::abortStatusChanged, m_skipButton, &QWidget::setEnabled);
    m_connections << connect(task, &Task::abortButtonTextChanged, m_skipButton, &QPushButton::setText);

    if (task->isRunning()) {
        changeStatus();
        changeProgress(task->getProgress(), task->getTotalProgress());
    } else {
        QMetaObject::invokeMethod(task, &Task::start, Qt::QueuedConnection);
    }
    return exec();
}

bool ProgressDialog::resultIfFinished(int& code) const
{
    if (!m_task || !m_task->isFinished())
        return false;
    code = m_task->wasSuccessful() ? Accepted : Rejected;
    return true;
}

void ProgressDialog::changeStatus()
{
    if (!m_task)
        return;
    m_status->setText(m_task->getStatus());
    m_details->setText(m_task->getDetails());
}

void ProgressDialog::changeProgress(qint64 current, qint64 total)
{
    // The bar holds 32-bit values: scale large totals down.
    while (total > std::numeric_limits<int>::max()) {
        total >>= 1;
        current >>= 1;
    }
    m_progress->setMaximum(int(qMax<qint64>(0, total)));
    m_progress->setValue(int(qBound<qint64>(0, current, qMax<qint64>(0, total))));
}

void ProgressDialog::abortTask()
{
    if (m_skipButton->isEnabled() && m_task)
        m_task->abort();
}

void ProgressDialog::keyPressEvent(QKeyEvent* event)
{
    if (m_skipButton->isVisible()) {
        if (event->key() == Qt::Key_Escape) {
            abortTask();
            return;
        }
        if (event->key() == Qt::Key_Tab) {
            m_skipButton->setFocusPolicy(Qt::StrongFocus);
            m_skipButton->setFocus(Qt::OtherFocusReason);
            m_skipButton->setAutoDefault(true);
            m_skipButton->setDefault(true);
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    if (m_task && m_task->isRunning()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
