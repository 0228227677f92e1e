#include "ui/dialogs/ProgressDialog.h"

#include "tasks/Task.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/DialogHero.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/widgets/BarRange.h"
#include "ui/widgets/SubTaskProgressBar.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// How often at most the window follows its task. A job of thousands of small
// files reports many times a millisecond, and each change of a label or a row
// is laid out and painted again, so the window takes the last report of each
// frame instead: 10 times a second for the overall bar and texts, and less
// often for the step rows, whose word-wrapped, selectable labels cost far
// more to lay out and which, changing faster, could not be read anyway.
// The frames follow the clock, not the files: on a busy machine an install
// takes longer and its window's frames cost more per file. Following the
// overall figures every 50 ms and the rows every 100 ms instead cost a
// 5,000-file install about a fifth more of the GUI thread's time per file.
constexpr qint64 frameMs = 100;
constexpr qint64 rowsFrameMs = 250;

// Milliseconds until something last changed at `last` may change again.
qint64 waitAfter(const QElapsedTimer& last, qint64 interval)
{
    return last.isValid() ? qMax<qint64>(0, interval - last.elapsed()) : 0;
}

} // namespace

struct ProgressDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLabel* globalStatusLabel = nullptr;
    QLabel* globalStatusDetailsLabel = nullptr;
    QProgressBar* globalProgressBar = nullptr;
    QScrollArea* taskProgressScrollArea = nullptr;
    QWidget* taskProgressContainer = nullptr;
    QVBoxLayout* taskProgressLayout = nullptr;
    QPushButton* skipButton = nullptr;

    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ProgressDialog"));
        dialog->resize(480, 210);
        dialog->setMinimumSize(480, 210);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHorizontalStretch(1);
        policy.setVerticalStretch(1);
        dialog->setSizePolicy(policy);
        dialog->setSizeGripEnabled(true);

        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));

        globalStatusLabel = new QLabel(dialog);
        globalStatusLabel->setObjectName(QStringLiteral("globalStatusLabel"));
        globalStatusLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        globalStatusLabel->setMinimumSize(0, 15);
        globalStatusLabel->setWordWrap(true);
        // Task texts name files and packs from outside.
        globalStatusLabel->setTextFormat(Qt::PlainText);
        horizontalLayout->addWidget(globalStatusLabel, 1);

        globalStatusDetailsLabel = new QLabel(dialog);
        globalStatusDetailsLabel->setObjectName(QStringLiteral("globalStatusDetailsLabel"));
        globalStatusDetailsLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        globalStatusDetailsLabel->setTextFormat(Qt::PlainText);
        horizontalLayout->addWidget(globalStatusDetailsLabel, 0);
        verticalLayout->addLayout(horizontalLayout);

        globalProgressBar = new QProgressBar(dialog);
        globalProgressBar->setObjectName(QStringLiteral("globalProgressBar"));
        globalProgressBar->setEnabled(true);
        globalProgressBar->setMinimumSize(0, 24);
        globalProgressBar->setValue(24);
        verticalLayout->addWidget(globalProgressBar);

        taskProgressScrollArea = new QScrollArea(dialog);
        taskProgressScrollArea->setObjectName(QStringLiteral("taskProgressScrollArea"));
        taskProgressScrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::MinimumExpanding);
        taskProgressScrollArea->setMinimumSize(0, 100);
        taskProgressScrollArea->setFrameShape(QFrame::StyledPanel);
        taskProgressScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        taskProgressScrollArea->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
        taskProgressScrollArea->setWidgetResizable(true);
        taskProgressContainer = new QWidget();
        taskProgressContainer->setObjectName(QStringLiteral("taskProgressContainer"));
        taskProgressContainer->setGeometry(0, 0, 460, 108);
        taskProgressLayout = new QVBoxLayout(taskProgressContainer);
        taskProgressLayout->setObjectName(QStringLiteral("taskProgressLayout"));
        taskProgressLayout->setSpacing(2);
        taskProgressScrollArea->setWidget(taskProgressContainer);
        verticalLayout->addWidget(taskProgressScrollArea);

        skipButton = new QPushButton(dialog);
        skipButton->setObjectName(QStringLiteral("skipButton"));
        skipButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        verticalLayout->addWidget(skipButton);

        dialog->setWindowTitle(ProgressDialog::tr("Please wait..."));
        globalStatusLabel->setText(ProgressDialog::tr("Global Task Status..."));
        globalStatusDetailsLabel->setText(ProgressDialog::tr("Global Status Details..."));
        skipButton->setText(ProgressDialog::tr("Skip"));

        QMetaObject::connectSlotsByName(dialog);
    }
};

ProgressDialog::ProgressDialog(QWidget* parent) : QDialog(parent), ui(new Form)
{
    qRegisterMetaType<TaskStepProgress>("TaskStepProgress");
    ui->setupUi(this);
    setObjectName(QStringLiteral("quorvaleProgressDialog"));
    m_frameTimer = new QTimer(this);
    m_frameTimer->setSingleShot(true);
    connect(m_frameTimer, &QTimer::timeout, this, &ProgressDialog::settle);
    setWindowTitle(tr("Quorvale / Working"));

    auto hero = makeDialogHero(this, tr("QUORVALE  /  PREPARING"), QStringLiteral("quorvaleProgressTitle"), 32,
                               QMargins(15, 11, 15, 11), 240);
    auto* downloads = new QPushButton(tr("DOWNLOAD CENTER"), hero.frame);
    m_downloadsButton = downloads;
    // The downloads window is modal itself; the task runs on meanwhile.
    downloads->setEnabled(false);
    // Tab belongs to the abort button (see keyPressEvent).
    downloads->setFocusPolicy(Qt::ClickFocus);
    connect(downloads, &QPushButton::clicked, this, [this] {
        if (m_downloadCenter)
            m_downloadCenter->open(this);
    });
    hero.layout->addWidget(downloads);
    ui->verticalLayout->insertWidget(0, hero.frame);

    ui->taskProgressScrollArea->hide();
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_QuitOnClose, true);
    ui->globalProgressBar->setMaximum(100);
    ui->globalProgressBar->setValue(0);
    relayout(true);
    setSkipButton(false);
}

ProgressDialog::~ProgressDialog()
{
    for (const auto& connection : std::as_const(m_connections))
        disconnect(connection);
    delete ui;
}

void ProgressDialog::setDownloadCenter(DownloadCenterOpener* opener)
{
    m_downloadCenter = opener;
    m_downloadsButton->setEnabled(opener != nullptr);
}

void ProgressDialog::setSkipButton(bool present, const QString& label)
{
    if (present) {
        ui->skipButton->setAutoDefault(false);
        ui->skipButton->setDefault(false);
        ui->skipButton->setFocusPolicy(Qt::ClickFocus);
        ui->skipButton->setEnabled(true);
        ui->skipButton->show();
        ui->skipButton->setText(label);
    } else {
        ui->skipButton->setEnabled(false);
        ui->skipButton->hide();
    }
    relayout(false);
}

void ProgressDialog::runTask(Task* task)
{
    if (!watchTask(task)) {
        const bool succeeded = !task || task->wasSuccessful();
        QMetaObject::invokeMethod(
            this,
            [this, succeeded] {
                emit ended(succeeded);
                deleteLater();
            },
            Qt::QueuedConnection);
        return;
    }
    setAttribute(Qt::WA_DeleteOnClose, false);
    // An aborted task only hides the window; every end closes it here.
    connect(task, &Task::finished, this, [this, task] {
        const bool succeeded = task->wasSuccessful();
        raiseOutcomeBoxes(task, succeeded);
        hide();
        emit ended(succeeded);
        deleteLater();
    });
    open();
    notifyDialogOpened(this);
}

void ProgressDialog::setOutcomeBoxes(const QString& failureTitle, const QString& warningsTitle)
{
    m_failureTitle = failureTitle;
    m_warningsTitle = warningsTitle;
}

void ProgressDialog::raiseOutcomeBoxes(Task* task, bool succeeded)
{
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::Critical;
    if (!succeeded && !m_failureTitle.isEmpty() && m_taskFailed) {
        title = m_failureTitle;
        text = task->failReason();
    } else if (succeeded && !m_warningsTitle.isEmpty() && !task->warnings().isEmpty()) {
        title = m_warningsTitle;
        text = task->warnings().join(QLatin1Char('\n'));
        icon = QMessageBox::Warning;
    }
    if (title.isEmpty())
        return;
    QMessageBox* box = makeSelectableMessageBox(parentWidget(), title, text, icon, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    m_outcomeBox = box;
    // A notice: nothing waits on its answer.
    openGuardedDialog(box, box, [](int) {}, {});
}

bool ProgressDialog::watchTask(Task* task)
{
    m_task = task;
    if (!task) {
        qDebug() << "Programmer error: Progress dialog created with null task.";
        return false;
    }
    if (task->isFinished())
        return false;

    m_connections << connect(task, &Task::failed, this, &ProgressDialog::onTaskFailed);
    m_connections << connect(task, &Task::succeeded, this, &ProgressDialog::onTaskSucceeded);
    m_connections << connect(task, &Task::status, this, &ProgressDialog::changeStatus);
    m_connections << connect(task, &Task::details, this, &ProgressDialog::changeStatus);
    m_connections << connect(task, &Task::stepProgress, this, &ProgressDialog::changeStepProgress);
    m_connections << connect(task, &Task::progress, this, &ProgressDialog::changeProgress);
    m_connections << connect(task, &Task::aborted, this, &QWidget::hide);
    m_connections << connect(task, &Task::abortStatusChanged, ui->skipButton, &QWidget::setEnabled);
    m_connections << connect(task, &Task::abortButtonTextChanged, ui->skipButton, &QPushButton::setText);

    ui->taskProgressScrollArea->setHidden(!task->isMultiStep());
    relayout(false);

    if (task->isRunning()) {
        m_statusPending = true;
        m_progressCurrent = task->progressValue();
        m_progressTotal = task->getTotalProgress();
        m_progressPending = true;
        followTask();
    } else {
        QMetaObject::invokeMethod(task, &Task::start, Qt::QueuedConnection);
    }
    return true;
}

void ProgressDialog::runOwnedTask(std::unique_ptr<Task> task)
{
    Task* raw = task.release();
    if (raw)
        connect(this, &QObject::destroyed, raw, &QObject::deleteLater);
    runTask(raw);
}

bool ProgressDialog::resultIfFinished(int& code) const
{
    if (!m_task || !m_task->isFinished())
        return false;
    code = m_task->wasSuccessful() ? Accepted : Rejected;
    return true;
}

void ProgressDialog::onTaskFailed(QString)
{
    m_taskFailed = true;
    reject();
    hide();
}

void ProgressDialog::onTaskSucceeded()
{
    accept();
    hide();
}

void ProgressDialog::changeStatus(const QString&)
{
    if (!m_task)
        return;
    m_statusPending = true;
    followTask();
}

void ProgressDialog::changeProgress(qint64 current, qint64 total)
{
    m_progressCurrent = current;
    m_progressTotal = total;
    m_progressPending = true;
    followTask();
}

void ProgressDialog::changeStepProgress(const TaskStepProgress& task_progress)
{
    if (ui->taskProgressScrollArea->isHidden()) {
        ui->taskProgressScrollArea->show();
        relayout(false);
    }
    // Rows keep the order their steps first reported in, also for steps
    // that begin and end between two updates and never get a row.
    if (!task_progress.isDone() && !m_stepOrder.contains(task_progress.uid))
        m_stepOrder.insert(task_progress.uid, m_nextRowOrder++);
    m_pendingSteps.insert(task_progress.uid, task_progress);
    settleLater();
}

// A change of the overall bar or texts after a quiet frame is shown at once;
// the ones after it wait for the frame to end.
void ProgressDialog::followTask()
{
    if (m_settleQueued || waitAfter(m_taskShown, frameMs) > 0) {
        settleLater();
        return;
    }
    m_taskShown.start();
    showTask();
    if (std::exchange(m_relayoutPending, false))
        relayout(false);
}

// Step rows change once the reports of the turn are in, and then at most
// once a rows frame, each taking its step's last report. A step that begins
// and ends in between never gets a row: a download job's steps are its files.
void ProgressDialog::settleLater()
{
    qint64 wait = std::numeric_limits<qint64>::max();
    if (m_statusPending || m_progressPending)
        wait = waitAfter(m_taskShown, frameMs);
    if (!m_pendingSteps.isEmpty())
        wait = qMin(wait, waitAfter(m_rowsShown, rowsFrameMs));
    if (wait == std::numeric_limits<qint64>::max() || m_settleQueued)
        return;
    if (wait == 0) {
        m_settleQueued = true;
        m_frameTimer->stop();
        QMetaObject::invokeMethod(this, &ProgressDialog::settle, Qt::QueuedConnection);
    } else if (!m_frameTimer->isActive() || m_frameTimer->remainingTime() > wait) {
        m_frameTimer->start(int(wait));
    }
}

void ProgressDialog::settle()
{
    m_settleQueued = false;
    m_frameTimer->stop();
    if ((m_statusPending || m_progressPending) && waitAfter(m_taskShown, frameMs) == 0) {
        m_taskShown.start();
        showTask();
    }
    if (!m_pendingSteps.isEmpty() && waitAfter(m_rowsShown, rowsFrameMs) == 0) {
        m_rowsShown.start();
        showRows();
    }
    if (std::exchange(m_relayoutPending, false))
        relayout(false);
    settleLater();
}

void ProgressDialog::showRows()
{
    // Adding a row lays out all rows: they are laid out once, when all are in.
    QVBoxLayout* rows = ui->taskProgressLayout;
    rows->setEnabled(false);
    const auto steps = std::exchange(m_pendingSteps, {});
    QList<const TaskStepProgress*> running;
    for (const auto& step : steps) {
        if (step.isDone())
            releaseStepRow(step.uid);
        else
            running << &step;
    }
    // Made in the order the steps first reported in, as they stand.
    std::sort(running.begin(), running.end(), [this](const TaskStepProgress* a, const TaskStepProgress* b) {
        return m_stepOrder.value(a->uid) < m_stepOrder.value(b->uid);
    });
    for (const TaskStepProgress* step : std::as_const(running)) {
        if (!m_stepRows.contains(step->uid))
            addStepRow(step->uid);
        showStep(*step);
    }
    // Rows no step took this time wait hidden for the next ones.
    for (SubTaskProgressBar* row : std::as_const(m_freeRows))
        row->hide();
    placeRows();
    for (SubTaskProgressBar* row : std::as_const(m_newRows))
        row->layout()->setEnabled(true);
    rows->setEnabled(true);
    rows->activate();
    for (SubTaskProgressBar* row : std::exchange(m_newRows, {})) {
        if (!row->isHidden())
            row->layout()->activate();
    }
}

// Running steps' rows in the order their steps first reported in, the free
// rows after them; moved within the layout, never made again.
void ProgressDialog::placeRows()
{
    QList<SubTaskProgressBar*> order = m_stepRows.values();
    std::sort(order.begin(), order.end(),
              [this](SubTaskProgressBar* a, SubTaskProgressBar* b) { return m_rowOrder.value(a) < m_rowOrder.value(b); });
    order << m_freeRows;
    QVBoxLayout* layout = ui->taskProgressLayout;
    for (int i = 0; i < order.size(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item && item->widget() == order[i])
            continue;
        layout->removeWidget(order[i]);
        layout->insertWidget(i, order[i]);
    }
}

// The overall bar and texts, when they changed since they were last shown.
void ProgressDialog::showTask()
{
    if (std::exchange(m_progressPending, false)) {
        const auto [value, maximum] = fitProgressToBar(m_progressCurrent, m_progressTotal);
        // As QProgressBar::setMaximum does it.
        setBarRangeLater(ui->globalProgressBar, qMin(ui->globalProgressBar->minimum(), maximum), maximum);
        setBarValueLater(ui->globalProgressBar, value);
    }
    if (!std::exchange(m_statusPending, false) || !m_task)
        return;
    // The window is laid out again only when a text's room changed: a job's
    // details ("N out of M complete") change with every file, and laying
    // the whole window out again each frame measured every word-wrapped
    // label anew, a large part of the GUI thread's time in a long install.
    if (const QString status = m_task->getStatus(); status != ui->globalStatusLabel->text()) {
        ui->globalStatusLabel->setText(status);
        ui->globalStatusLabel->adjustSize();
        m_relayoutPending = true;
    }
    if (const QString details = m_task->detailsText(); details != ui->globalStatusDetailsLabel->text()) {
        const QSize room = ui->globalStatusDetailsLabel->sizeHint();
        ui->globalStatusDetailsLabel->setText(details);
        if (ui->globalStatusDetailsLabel->sizeHint() != room) {
            ui->globalStatusDetailsLabel->adjustSize();
            m_relayoutPending = true;
        }
    }
}

void ProgressDialog::showStep(const TaskStepProgress& task_progress)
{
    SubTaskProgressBar* row = m_stepRows.value(task_progress.uid);
    if (task_progress.total <= 0) {
        row->setRange(0, 0);
    } else {
        constexpr int full = std::numeric_limits<int>::max();
        row->setRange(0, full);
        // A step may report past its total: the bar is full, not an int overflow.
        const double done = std::clamp(double(task_progress.current) / double(task_progress.total), 0.0, 1.0);
        row->setValue(int(done * double(full)));
    }
    row->setStatus(task_progress.status);
    row->setDetails(task_progress.details);
}

void ProgressDialog::addStepRow(const QUuid& uid)
{
    // A row a finished step left is taken first: a download job's steps are
    // its files, and making and deleting a row per file is felt by everything
    // that follows the window's widgets (accessibility clients most).
    SubTaskProgressBar* row = m_freeRows.isEmpty() ? nullptr : m_freeRows.takeLast();
    if (!row) {
        // Made in the rows' own widget: made in the dialog, adding it to the
        // layout would move it there and walk the whole window's focus chain.
        QWidget* rows = ui->taskProgressLayout->parentWidget();
        row = new SubTaskProgressBar(rows ? rows : this);
        // Shown at once, the row would lay its labels out for the placeholder
        // texts it is made with; it waits for its step's texts.
        row->layout()->setEnabled(false);
        m_newRows << row;
        ui->taskProgressLayout->addWidget(row);
    }
    m_stepRows.insert(uid, row);
    auto order = m_stepOrder.find(uid);
    if (order == m_stepOrder.end())
        order = m_stepOrder.insert(uid, m_nextRowOrder++);
    m_rowOrder.insert(row, *order);
    row->setHidden(false);
}

void ProgressDialog::releaseStepRow(const QUuid& uid)
{
    SubTaskProgressBar* row = m_stepRows.take(uid);
    if (!row)
        return;
    m_rowOrder.remove(row);
    m_freeRows << row;
}

void ProgressDialog::on_skipButton_clicked(bool)
{
    abortIfAllowed();
}

void ProgressDialog::abortIfAllowed()
{
    if (ui->skipButton->isEnabled() && m_task)
        m_task->abort();
}

void ProgressDialog::keyPressEvent(QKeyEvent* event)
{
    if (!ui->skipButton->isHidden()) {
        if (event->key() == Qt::Key_Escape) {
            abortIfAllowed();
            return;
        }
        if (event->key() == Qt::Key_Tab) {
            ui->skipButton->setFocusPolicy(Qt::StrongFocus);
            ui->skipButton->setFocus(Qt::OtherFocusReason);
            ui->skipButton->setAutoDefault(true);
            ui->skipButton->setDefault(true);
            return;
        }
    } else if (event->key() == Qt::Key_Escape && m_task && m_task->isRunning()) {
        // Like the title bar's close: a run never ends while its task goes on,
        // or an owned task would be deleted under its workers.
        return;
    }
    QDialog::keyPressEvent(event);
}

void ProgressDialog::closeEvent(QCloseEvent* event)
{
    if (m_task && m_task->isRunning()) {
        // With an abort offered the close button is one more way to it; the
        // window then goes when the task has ended.
        if (!ui->skipButton->isHidden())
            abortIfAllowed();
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void ProgressDialog::relayout(bool recentre)
{
    const QSize oldSize = size();
    const QPoint oldPos = pos();
    // The layout's own minimum: the hero, the margins and a wrapped status
    // line count too, and a hidden row does not.
    QVBoxLayout* layout = ui->verticalLayout;
    layout->invalidate();
    const int room = qMax(480, this->width());
    const int h = layout->hasHeightForWidth() ? layout->totalMinimumHeightForWidth(room)
                                              : layout->totalMinimumSize().height();
    setMinimumSize(480, qMax(h, 60));
    adjustSize();

    QWidget* parent = parentWidget();
    if (recentre && parent) {
        move(qMax(0, parent->x() + (parent->width() - width()) / 2),
             qMax(0, parent->y() + (parent->height() - height()) / 2));
    } else if (size() != oldSize) {
        move(qMax(0, oldPos.x() + (oldSize.width() - width()) / 2),
             qMax(0, oldPos.y() + (oldSize.height() - height()) / 2));
    }
}
