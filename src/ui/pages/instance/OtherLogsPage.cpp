/*
 * Shows an instance's log files or, without an instance, the launcher's live log and log files,
 * with find, copy, upload and delete. opened() watches the folders and fills the file box; a
 * choice there sets m_currentFile and calls reload(), which reads on a worker, and readEnded()
 * passes the result to adoptModel(). An empty m_currentFile means the live log on the launcher's
 * page but no file on an instance's page, and many branches turn on that. Log lines reach the view
 * through m_proxy, whose source is switched as models come and go.
 */
#include "ui/pages/instance/OtherLogsPage.h"

#include "core/FileSystem.h"
#include "core/settings/SettingsObject.h"
#include "launch/LogFileReader.h"
#include "launch/LogModel.h"
#include "launch/MessageLevel.h"
#include "instances/BaseInstance.h"
#include "instances/InstanceServices.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "net/Environment.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/pages/BasePageContainer.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/instance/LogControls.h"
#include "ui/pages/instance/LogFormatProxyModel.h"
#include "ui/widgets/LogView.h"
#include "core/WorkerPool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QTextDocument>
#include <QThread>
#include <QtConcurrent>

#include <utility>

namespace {

// 12 MiB, or 12,582,912 bytes. Passed to the reader as its file size limit; a file reported as too
// big gets a message in the view instead of its text.
constexpr qint64 maxFileSize = 12LL * 1024 * 1024;

// The line limit is set first because the message reads it back from the model, so the text names
// the limit really in force. A free function has no tr(), hence the explicit translation context.
void configureModel(LogModel* model, SettingsObject* settings)
{
    model->setMaxLines(getConsoleMaxLines(settings));
    model->setStopOnOverflow(shouldStopOnConsoleOverflow(settings));
    model->setOverflowMessage(
        QCoreApplication::translate("OtherLogsPage", "Cannot display this log since the log length surpassed %1 lines.")
            .arg(model->getMaxLines()));
}

}  // namespace

OtherLogsPage::OtherLogsPage(QString id, QString displayName, QString helpPage, Services services,
                             BaseInstance* instance, QWidget* parent)
    : QWidget(parent), m_id(std::move(id)), m_displayName(std::move(displayName)), m_helpPage(std::move(helpPage)),
      ui(new Ui), m_services(services), m_instance(instance)
{
    Q_ASSERT(m_services.instances && m_services.instanceWindow);
    // m_basePath is the root for every name in the file box: names are listed relative to it and
    // joined to it again for reading and deleting.
    if (m_instance) {
        m_basePath = m_instance->gameRoot();
        m_logSearchPaths = m_instance->logSearchPaths();
    } else {
        m_basePath = m_services.instanceWindow->dataFolder();
        // The data folder is the working folder; naming it keeps the watch independent of that.
        m_logSearchPaths = { FS::combinePath(m_basePath, QStringLiteral("logs")) };
    }

    setObjectName(QStringLiteral("OtherLogsPage"));
    resize(657, 538);
    ui->gridLayout_2 = new QGridLayout(this);
    ui->gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    ui->gridLayout_2->setContentsMargins(0, 0, 6, 0);
    ui->gridLayout = new QGridLayout;
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->horizontalLayout = new QHBoxLayout;
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->selectLogBox = new QComboBox(this);
    ui->selectLogBox->setObjectName(QStringLiteral("selectLogBox"));
    ui->selectLogBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    ui->horizontalLayout->addWidget(ui->selectLogBox);
    ui->btnDelete = LogControls::button(this, "btnDelete");
    ui->btnClean = LogControls::button(this, "btnClean");
    ui->horizontalLayout->addWidget(ui->btnDelete);
    ui->horizontalLayout->addWidget(ui->btnClean);
    ui->gridLayout->addLayout(ui->horizontalLayout, 0, 0);
    ui->horizontalLayout1 = new QHBoxLayout;
    ui->horizontalLayout1->setObjectName(QStringLiteral("horizontalLayout1"));
    ui->addToggles(this, ui->horizontalLayout1);
    ui->horizontalLayout1->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    ui->btnCopy = LogControls::button(this, "btnCopy");
    ui->btnPaste = LogControls::button(this, "btnPaste");
    ui->btnReload = LogControls::button(this, "btnReload");
    ui->horizontalLayout1->addWidget(ui->btnCopy);
    ui->horizontalLayout1->addWidget(ui->btnPaste);
    ui->horizontalLayout1->addWidget(ui->btnReload);
    ui->gridLayout->addLayout(ui->horizontalLayout1, 1, 0);
    ui->gridLayout_2->addLayout(ui->gridLayout, 0, 0, 1, 5);
    ui->addViewAndFindRow(this, ui->gridLayout_2);
    // Stays disabled until enableLogControls() finds something to show.
    ui->text->setEnabled(false);
    setTabOrder(ui->selectLogBox, ui->btnReload);
    setTabOrder(ui->btnReload, ui->btnCopy);
    setTabOrder(ui->btnCopy, ui->btnPaste);
    setTabOrder(ui->btnPaste, ui->btnDelete);
    setTabOrder(ui->btnDelete, ui->btnClean);
    setTabOrder(ui->btnClean, ui->wrapCheckbox);
    setTabOrder(ui->wrapCheckbox, ui->colorCheckbox);
    setTabOrder(ui->colorCheckbox, ui->text);
    setTabOrder(ui->text, ui->searchBar);
    setTabOrder(ui->searchBar, ui->findButton);
    applyFormTexts();
    // Connects slots named on_object_signal to children with that object name, so it has to run
    // after the widgets exist. Renaming a widget or such a slot alone silently drops the
    // connection.
    QMetaObject::connectSlotsByName(this);

    m_proxy = new LogFormatProxyModel({ .themes = m_services.themes }, this);
    // A model made here has the page as its parent, while the launcher's shared model doesn't.
    // reload() and adoptModel() use that parent to tell which model they may delete.
    if (m_instance) {
        m_model = new LogModel(this);
        ui->trackLogCheckbox->setVisible(false);
    } else {
        m_model = m_services.instanceWindow->launcherLogModel();
        if (!m_model)
            m_model = new LogModel(this);
    }
    m_proxy->setLineFont(LogFormatProxyModel::consoleFont(m_services.instanceWindow->globalSettings()));
    ui->text->setLogModel(m_proxy);
    // An instance's model takes its limits from the instance's settings. The launcher's model is
    // already in use, so there the checkboxes take their state from it.
    if (m_instance)
        configureModel(m_model, m_instance->settings().get());
    else
        syncControlsFromModel();
    m_proxy->setSourceModel(m_model);

    // Files appearing in or leaving a watched folder refresh the box without the user's doing.
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &OtherLogsPage::populateSelectLogBox);
    connect(&m_reading, &QFutureWatcher<LogFileRead>::finished, this, &OtherLogsPage::readEnded);
    LogControls::addFindShortcuts(this, this, SLOT(findActivated()), SLOT(findNextActivated()),
                                  SLOT(findPreviousActivated()));
    // Return in the search field isn't covered by the naming scheme, so it is connected by hand to
    // the button's slot.
    connect(ui->searchBar, &QLineEdit::returnPressed, this, &OtherLogsPage::on_findButton_clicked);
}

OtherLogsPage::~OtherLogsPage()
{
    // The worker sees the cancel and drops its model on its own.
    m_reading.cancel();
    delete ui;
}

void OtherLogsPage::applyFormTexts()
{
    ui->findButton->setText(tr("&Find"));
    ui->btnBottom->setText(tr("&Bottom"));
    ui->btnBottom->setToolTip(tr("Scroll all the way to bottom"));
    ui->btnDelete->setText(tr("&Delete Selected"));
    ui->btnDelete->setToolTip(tr("Delete the selected log"));
    ui->btnClean->setText(tr("Delete &All"));
    ui->btnClean->setToolTip(tr("Delete all the logs"));
    ui->trackLogCheckbox->setText(tr("Keep updating"));
    ui->wrapCheckbox->setText(tr("Wrap lines"));
    ui->colorCheckbox->setText(tr("Color lines"));
    ui->btnCopy->setText(tr("&Copy"));
    ui->btnCopy->setToolTip(tr("Copy the whole log into the clipboard"));
    ui->btnPaste->setText(tr("&Upload"));
    ui->btnPaste->setToolTip(tr("Upload the log to the paste service configured in preferences"));
    ui->btnReload->setText(tr("&Reload"));
    ui->btnReload->setToolTip(tr("Reload the contents of the log from the disk"));
    ui->searchBar->setPlaceholderText(tr("Search"));
    ui->searchBar->setAccessibleName(tr("Search"));
    ui->selectLogBox->setAccessibleName(tr("Log file"));
    ui->text->setAccessibleName(m_displayName);
}

void OtherLogsPage::retranslate()
{
    applyFormTexts();
}

// The watch starts before the folders are listed, so a file created in between still triggers a
// refresh. addPath fails for a folder that doesn't exist or is already watched, which is merely
// logged.
void OtherLogsPage::opened()
{
    for (const QString& folder : std::as_const(m_logSearchPaths)) {
        if (m_watcher.addPath(folder))
            qDebug() << "Started watching" << folder;
        else
            qDebug() << "Failed to start watching" << folder;
    }
    populateSelectLogBox();
}

// Ends the watch begun in opened(), so the box isn't refilled while the page is closed; the next
// opened() lists the files afresh.
void OtherLogsPage::closed()
{
    for (const QString& folder : std::as_const(m_logSearchPaths)) {
        if (m_watcher.removePath(folder))
            qDebug() << "Stopped watching" << folder;
        else
            qDebug() << "Failed to stop watching" << folder;
    }
}

// Returns names relative to m_basePath, folder by folder in search order and newest first within
// each. With the base /games/a, the file /games/a/logs/latest.log becomes logs/latest.log.
QStringList OtherLogsPage::listLogFiles()
{
    QStringList result;
    const QDir base(m_basePath);
    for (const QString& folder : std::as_const(m_logSearchPaths)) {
        // Text files count as logs in the log folders but not in the base folder itself, where a
        // .txt file may be something else.
        QStringList filters = { QStringLiteral("*.log"), QStringLiteral("*.log.gz") };
        if (folder != m_basePath)
            filters.append(QStringLiteral("*.txt"));
        const QDir dir(base.absoluteFilePath(folder));
        const QFileInfoList files = dir.entryInfoList(filters, QDir::Files | QDir::Readable, QDir::Time);
        for (const QFileInfo& file : files)
            result.append(base.relativeFilePath(file.absoluteFilePath()));
    }
    return result;
}

// Runs on opening and on each folder change. If the file on display is still listed, it is
// reselected without being read again, so the view isn't disturbed; otherwise the box's new
// current entry is loaded.
void OtherLogsPage::populateSelectLogBox()
{
    const QString previous = m_currentFile;
    // Clearing and refilling change the current index, and each change would otherwise load a log.
    ui->selectLogBox->blockSignals(true);
    ui->selectLogBox->clear();
    if (!m_instance)
        ui->selectLogBox->addItem(tr("Current logs"));
    ui->selectLogBox->addItems(listLogFiles());
    ui->selectLogBox->blockSignals(false);

    if (!previous.isEmpty()) {
        const int found = ui->selectLogBox->findText(previous, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (found >= 0) {
            ui->selectLogBox->blockSignals(true);
            ui->selectLogBox->setCurrentIndex(found);
            ui->selectLogBox->blockSignals(false);
            enableLogControls(true);
        } else {
            enableLogControls(false);
            // The file is gone from the list. Refilling made the first entry current: the live log
            // on the launcher's page, the first listed file for an instance, or index -1 if there
            // is none. Signals were blocked, so the slot is called by hand.
            on_selectLogBox_currentIndexChanged(ui->selectLogBox->currentIndex());
        }
        return;
    }
    if (!m_instance) {
        ui->selectLogBox->blockSignals(true);
        ui->selectLogBox->setCurrentIndex(0);
        ui->selectLogBox->blockSignals(false);
        enableLogControls(true);
    }
    on_selectLogBox_currentIndexChanged(ui->selectLogBox->currentIndex());
}

// On the launcher's page index 0 is the live log and files start at 1; on an instance's page index
// 0 is already a file. m_currentFile is set before reload(), which decides by it what to show.
void OtherLogsPage::on_selectLogBox_currentIndexChanged(int index)
{
    if (index == 0 && !m_instance) {
        m_currentFile.clear();
        reload();
        enableLogControls(true);
        return;
    }
    const QString entry = index >= 0 ? ui->selectLogBox->itemText(index) : QString();
    // A listed file may have been deleted since, so its existence is checked again before it
    // becomes the current one.
    if (index < 0 || entry.isEmpty() || !QFileInfo::exists(FS::combinePath(m_basePath, entry))) {
        m_currentFile.clear();
        // Without the cancel, a read still running for the previous file would fill the view after
        // it was cleared.
        m_reading.cancel();
        m_readPending = false;
        ui->text->clear();
        enableLogControls(false);
        return;
    }
    m_currentFile = entry;
    reload();
    enableLogControls(true);
}

// Puts a message where the log would be. reload() has detached the view from its model by then, so
// no log lines mix with it.
void OtherLogsPage::showMessageInView(const QString& message)
{
    ui->text->document()->setDefaultFont(m_proxy->lineFont());
    ui->text->setPlainText(message);
}

// With no current file, this returns to the live log, or on an instance's page just disables the
// controls. Otherwise it starts a read and returns at once; the view stays empty until
// readEnded().
void OtherLogsPage::reload()
{
    if (m_currentFile.isEmpty()) {
        if (m_instance) {
            m_reading.cancel();
            m_readPending = false;
            enableLogControls(false);
            return;
        }
        if (m_reading.isRunning())
            m_reading.cancel();
        m_readPending = false;
        // Deletes a fallback model made by this page, never the launcher's shared one, whose
        // parent is not the page.
        if (m_model && m_model->parent() == this)
            m_model->deleteLater();
        m_model = m_services.instanceWindow->launcherLogModel();
        if (!m_model)
            m_model = new LogModel(this);
        m_proxy->setSourceModel(m_model);
        // Dropped after the proxy has moved to the new source, so the proxy never points at a
        // model that is already destroyed.
        m_readModel.reset();
        ui->text->setLogModel(m_proxy);
        ui->text->scrollToBottom();
        // The live model may have missed changes made to the checkboxes while a file was shown, so
        // their state is passed on to it.
        syncModelFromControls();
        enableLogControls(true);
        return;
    }

    // Read and classified on a worker: a 12 MiB log takes most of a second.
    LogFileRead::Options options;
    // Levels are guessed for an instance's logs but not for the launcher's own.
    options.guessLevels = m_instance != nullptr;
    SettingsObject* settings = m_instance ? m_instance->settings().get() : m_services.instanceWindow->globalSettings();
    options.maxLines = getConsoleMaxLines(settings);
    options.stopOnOverflow = shouldStopOnConsoleOverflow(settings);
    options.overflowMessage = tr("Cannot display this log since the log length surpassed %1 lines.").arg(options.maxLines);
    options.maxFileBytes = maxFileSize;
    options.maxInflatedBytes = maxInflatedBytes;

    // Choosing files in quick succession leaves earlier reads unfinished; they are told to stop,
    // and the watcher then follows the newest one.
    if (m_reading.isRunning())
        m_reading.cancel();
    ui->text->clear();
    // The old lines are detached as well as cleared, so nothing from the previous file shows
    // during the read.
    ui->text->setLogModel(nullptr);
    const QString path = FS::combinePath(m_basePath, m_currentFile);
    QThread* guiThread = thread();
    m_readPending = true;
    // Taking a QPromise is what makes this run cancellable: read() is given a check that turns
    // true after m_reading.cancel(). The lambda captures copies and not the page, which may be
    // gone before the worker ends.
    m_reading.setFuture(QtConcurrent::run(workerPool(), [path, options, guiThread](QPromise<LogFileRead>& promise) {
        promise.addResult(LogFileRead::read(path, options, guiThread, [&promise] { return promise.isCanceled(); }));
    }));
}

// Stays true until readEnded() has taken the result, so it also covers the time between the worker
// finishing and the page reacting.
bool OtherLogsPage::isReadingForTests() const
{
    return m_readPending;
}

// Runs on the page's thread once the watcher reports the end of a read, and turns the outcome into
// a model, a message in the view or an error box.
void OtherLogsPage::readEnded()
{
    // A cancelled read may have no result to fetch. The pending flag is left alone here, because
    // whoever cancelled has cleared it or has already started the next read.
    if (m_reading.isCanceled() || m_reading.future().resultCount() == 0)
        return;
    m_readPending = false;
    const LogFileRead read = m_reading.result();
    // m_currentFile still names the file just read, as a change of it is followed by a new read or
    // a cancel.
    const QString fileName = FS::combinePath(m_basePath, m_currentFile);
    switch (read.outcome) {
    case LogFileRead::Outcome::Cancelled:
        return;
    case LogFileRead::Outcome::CannotOpen: {
        enableLogControls(false);
        ui->btnReload->setEnabled(true);
        // Copied because m_currentFile is cleared before the message is built.
        const QString name = m_currentFile;
        m_currentFile.clear();
        auto* box = new QMessageBox(QMessageBox::Critical, tr("Error"),
                                    tr("Unable to open %1 for reading: %2").arg(name, read.error), QMessageBox::Ok, this);
        // File names and system errors are shown literally, even if they contain something
        // resembling markup.
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        // Shown application-modal rather than opened, still on the seam.
        notifyDialogOpened(box);
        return;
    }
    case LogFileRead::Outcome::TooBig:
        // m_currentFile stays set, here and after a read error, so Reload tries the same file
        // again.
        showMessageInView(
            tr("The file (%1) is too big. You may want to open it in a viewer optimized for large files.").arg(fileName));
        return;
    case LogFileRead::Outcome::ReadError:
        showMessageInView(tr("The file (%1) encountered an error when reading: %2.").arg(fileName, read.error));
        return;
    case LogFileRead::Outcome::Read:
        break;
    }
    adoptModel(read.model);
}

// Makes the freshly read model the one on display. The switch comes first and the old model goes
// last, so the proxy and the view always have a live one.
void OtherLogsPage::adoptModel(const std::shared_ptr<LogModel>& read)
{
    // Taken from the outgoing model before it is replaced, so that wrapping and colouring survive
    // a change of file.
    const bool wrap = m_model ? m_model->wrapLines() : true;
    const bool color = m_model ? m_model->colorLines() : true;
    // Set for a model this page created itself. One that came from a read belongs to m_readModel,
    // and the launcher's belongs to neither.
    QObject* owned = m_model && m_model->parent() == this ? m_model : nullptr;
    // Holds the previously read model until this method returns, by which time the proxy has let
    // go of it.
    const std::shared_ptr<LogModel> previous = std::exchange(m_readModel, read);
    m_model = read.get();
    if (m_instance) {
        m_model->setLineWrap(wrap);
        m_model->setColorLines(color);
    }
    m_proxy->setSourceModel(m_model);
    ui->text->setLogModel(m_proxy);
    ui->text->scrollToBottom();
    if (owned)
        owned->deleteLater();
    // On the launcher's page the checkboxes decide, including the tracking one, so the new model
    // takes its state from them.
    if (!m_instance) {
        syncModelFromControls();
        enableLogControls(true);
    }
}

// Sets the buttons for one of three cases: an instance's page, a file on the launcher's page, or
// the live log. The last two are told apart by m_currentFile as it is at the time of the call.
void OtherLogsPage::enableLogControls(bool enabled)
{
    if (m_instance) {
        ui->btnDelete->setEnabled(enabled);
        ui->btnClean->setEnabled(enabled);
    } else if (!m_currentFile.isEmpty()) {
        ui->btnReload->setText(tr("&Reload"));
        ui->btnReload->setToolTip(tr("Reload the contents of the log from the disk"));
        ui->btnDelete->setEnabled(enabled);
        ui->btnClean->setEnabled(enabled);
        ui->trackLogCheckbox->setEnabled(false);
    } else {
        // The live log has no file to read again or delete, so Reload turns into Clear, matching
        // on_btnReload_clicked(), and both delete buttons stay off even when enabled is true.
        ui->btnReload->setText(tr("Clear"));
        ui->btnReload->setToolTip(tr("Clear the log"));
        ui->btnDelete->setEnabled(false);
        ui->btnClean->setEnabled(false);
        ui->trackLogCheckbox->setEnabled(enabled);
    }
    ui->btnReload->setEnabled(enabled);
    ui->btnCopy->setEnabled(enabled);
    ui->btnPaste->setEnabled(enabled);
    ui->text->setEnabled(enabled);
}

// Used at construction, when the launcher's model already carries its state; after that the state
// goes the other way.
void OtherLogsPage::syncControlsFromModel()
{
    ui->syncControlsFromModel(m_model);
}

// Called whenever another model takes over on the launcher's page, so the checkboxes the user sees
// stay in force.
void OtherLogsPage::syncModelFromControls()
{
    ui->syncModelFromControls(m_model);
}

// Reads the file again or, with the live log on display, empties its model and has the container
// refresh.
void OtherLogsPage::on_btnReload_clicked()
{
    if (m_instance || !m_currentFile.isEmpty()) {
        reload();
        return;
    }
    if (m_model) {
        m_model->clear();
        if (ownerContainer)
            ownerContainer->refreshContainer();
    }
}

// Copies what the view holds, so a message shown in place of a log is copied as well.
void OtherLogsPage::on_btnCopy_clicked()
{
    GuiUtil::setClipboardText(ui->text->toPlainText());
}

void OtherLogsPage::on_btnPaste_clicked()
{
    // The live log has no file name, so the upload is named after the page.
    const QString name = m_currentFile.isEmpty() ? displayName() : m_currentFile;
    GuiUtil::uploadPaste(name, ui->text->toPlainText(), this,
                         { m_services.instances ? m_services.instances->settings() : nullptr, m_services.net, m_services.downloadCenter },
                         [](const GuiUtil::PasteResult& result) {
                             // A failure is merely logged here.
                             if (!result.has_value())
                                 qWarning() << "Log upload failed:" << result.error();
                         });
}

void OtherLogsPage::on_btnDelete_clicked()
{
    if (m_currentFile.isEmpty()) {
        enableLogControls(false);
        return;
    }
    // The question names this file: it is the one that goes, whatever is shown by then.
    const QString name = m_currentFile;
    auto* question = new QMessageBox(
        QMessageBox::Question, tr("Confirm Deletion"),
        tr("You are about to delete \"%1\".\nThis may be permanent and it will be gone from the logs folder.\n\nAre you sure?")
            .arg(name),
        QMessageBox::Yes | QMessageBox::No, this);
    question->setTextFormat(Qt::PlainText);
    // Escape or closing the box counts as No, so a file is deleted only after an explicit Yes.
    question->setEscapeButton(QMessageBox::No);
    confirmThen(question, this, [this, name] { trashLog(name); });
}

void OtherLogsPage::trashLog(const QString& name)
{
    // The trash may be a portal that is slow to answer: a worker moves the
    // file, and deletes it when the trash refuses it.
    auto task =
        m_services.instances->makeTrashTask({ { FS::combinePath(m_basePath, name), TrashTask::OnFailure::Delete } });
    m_trashTask = task;
    // Connected before start() so that an early failure isn't missed. Success needs no handler:
    // the folder watch notices the missing file and refills the box.
    connect(task.get(), &Task::failed, this, [this, name](const QString& reason) {
        auto* error = new QMessageBox(QMessageBox::Critical, tr("Error"), tr("Unable to delete %1: %2").arg(name, reason),
                                      QMessageBox::Ok, this);
        error->setTextFormat(Qt::PlainText);
        showNotice(error);
    });
    task->start();
}

void OtherLogsPage::on_btnClean_clicked()
{
    // The list is taken once and used for both the question and the deletion, so a log written
    // while the question is open isn't deleted.
    const QStringList files = listLogFiles();
    if (files.isEmpty())
        return;
    QMessageBox* box = makeSelectableMessageBox(this, tr("Confirm Cleanup"), QString(), QMessageBox::Question,
                                                QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText);
    // Up to five names fit in the question itself; from six on they go into the details, which
    // keeps the box small.
    if (files.size() < 6) {
        box->setText(tr("Are you sure you want to delete all these files?\n%1").arg(files.join('\n')));
    } else {
        box->setText(tr("Are you sure you want to delete all log files?"));
        box->setDetailedText(files.join('\n'));
    }
    // The accepting button here is Ok, not Yes, so confirmThen has to be told.
    confirmThen(box, this, [this, files] { trashLogs(files); }, QMessageBox::Ok);
}

// Deletes the files as one task. Requests are added in the order of files, which lets the failure
// handler match outcome i to name i.
void OtherLogsPage::trashLogs(const QStringList& files)
{
    QList<TrashTask::Request> requests;
    for (const QString& name : files) {
        qDebug() << "Deleting log" << name;
        requests.append({ FS::combinePath(m_basePath, name), TrashTask::OnFailure::Delete });
    }
    auto task = m_services.instances->makeTrashTask(requests);
    m_trashTask = task;
    // The raw pointer is enough, as the task is alive while it emits. A shared pointer stored in a
    // connection of the task's own signal would keep the task alive through itself.
    connect(task.get(), &Task::failed, this, [this, files, task = task.get()] {
        QStringList failed;
        const QList<TrashTask::Outcome> outcomes = task->outcomes();
        for (qsizetype i = 0; i < files.size(); ++i) {
            // A file without an outcome counts as not deleted. With four files and two outcomes,
            // both gone, the third and fourth are reported.
            if (i >= outcomes.size() || !outcomes.at(i).gone())
                failed.append(files.at(i));
        }
        if (failed.isEmpty())
            return;
        QMessageBox* error = makeSelectableMessageBox(this, tr("Error"), QString(), QMessageBox::Critical,
                                                      QMessageBox::Ok, QMessageBox::Ok);
        error->setTextFormat(Qt::PlainText);
        // The same limit as in the question: five names at most in the text, more in the details.
        if (failed.size() > 5) {
            error->setText(tr("Couldn't delete some files!"));
            error->setDetailedText(failed.join('\n'));
        } else {
            error->setText(tr("Couldn't delete some files:\n%1").arg(failed.join('\n')));
        }
        showNotice(error);
    });
    task->start();
}

void OtherLogsPage::on_btnBottom_clicked()
{
    ui->text->scrollToBottom();
}

// Matters for the live log alone: the checkbox is hidden for an instance and disabled while a file
// is shown.
void OtherLogsPage::on_trackLogCheckbox_clicked(bool checked)
{
    ui->setTracking(m_model, checked);
}

void OtherLogsPage::on_wrapCheckbox_clicked(bool checked)
{
    ui->setWrap(m_model, checked);
    // A file read from disk is shown from its end again.
    if (m_model)
        ui->text->scrollToBottom();
}

// Ends at the bottom too, like a change of wrapping.
void OtherLogsPage::on_colorCheckbox_clicked(bool checked)
{
    ui->setColor(m_model, checked);
    if (m_model)
        ui->text->scrollToBottom();
}

void OtherLogsPage::on_findButton_clicked()
{
    ui->findFromButton();
}

// Reached through the shortcuts set up in the constructor, like the two methods below.
void OtherLogsPage::findActivated()
{
    LogControls::focusSearch(ui->searchBar);
}

void OtherLogsPage::findNextActivated()
{
    ui->findNext(false);
}

// Shares findNext() with the forward search; true turns the direction round.
void OtherLogsPage::findPreviousActivated()
{
    ui->findNext(true);
}
