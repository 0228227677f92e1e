/*
 * Shows a folder's PNG files through three stacked models: the file system model, the newest-first
 * order over it, and the filter model the view reads. opened() points the view at the folder, and
 * an index from the view goes back through both upper models before it names a file. The selection
 * decides which actions are enabled. Delete and upload copy their files before asking, then run as
 * tasks; m_uploadActive stays set from an upload's start to its end, and holds off a second upload
 * and apply().
 */
#include "ui/pages/instance/ScreenshotsPage.h"

#include "buildconfig/BuildConfig.h"
#include "core/FileSystem.h"
#include "core/TrashTask.h"
#include "tasks/SequentialTask.h"
#include "instances/InstanceServices.h"
#include "net/Environment.h"
#include "net/ImgurAPI.h"
#include "net/NetJob.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/instance/InstanceWindowServices.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/instance/screenshots/CenteredEditingDelegate.h"
#include "ui/pages/instance/screenshots/FilterModel.h"
#include "ui/pages/instance/screenshots/NewestFirstModel.h"
#include "ui/pages/instance/screenshots/AccessibleScreenshotList.h"
#include "ui/pages/instance/screenshots/ScreenshotsFSModel.h"
#include "ui/widgets/WideBar.h"

#include <QAction>
#include <QClipboard>
#include <QDebug>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListView>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QUrl>

#include <algorithm>

#include <optional>

namespace {

// The host's reply is only ever shown as a web link.
std::optional<QUrl> webLink(const QString& link)
{
    // Strict parsing refuses malformed links instead of repairing them. An empty string, a bare
    // word or a "file" scheme gives nullopt, and so does an http link without a host.
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()
        || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    return url;
}

}  // namespace

// The Ui struct starts with unset pointers, so nothing may touch ui-> until setupUi() has filled
// it; the event filters, which read it, are installed after that.
ScreenshotsPage::ScreenshotsPage(QString folder, Services services, QWidget* parent)
    : QMainWindow(parent), ui(new Ui), m_services(services), m_folder(std::move(folder))
{
    // downloadCenter is left out because it may be null.
    Q_ASSERT(m_services.instances && m_services.instanceWindow && m_services.net);
    m_model = std::make_shared<ScreenshotsFSModel>();
    m_filterModel = std::make_shared<FilterModel>();
    m_model->setFilter(QDir::Files);
    // Renaming edits the file name through the model, which a read-only model would refuse.
    m_model->setReadOnly(false);
    m_model->setNameFilters({ QStringLiteral("*.png") });
    // Files that miss the name filter are hidden; the model's default would list them greyed out.
    m_model->setNameFilterDisables(false);
    // Newest first, each file's time read once.
    m_order = std::make_shared<NewestFirstModel>();
    // Order over folder, filter over order: opened() and fileOf() map indexes along this same
    // chain, so a change here must be made there too.
    m_order->setSourceModel(m_model.get());
    m_filterModel->setSourceModel(m_order.get());

    // A failure here is not final, as opened() tries again.
    m_valid = FS::ensureFolderPathExists(m_folder);

    setupUi();
    ui->toolBar->insertSpacer(ui->actionView_Folder);

    QListView* view = ui->listView;
    view->setIconSize(QSize(128, 128));
    view->setGridSize(QSize(192, 160));
    view->setSpacing(9);
    // Lays items out in batches, so a large folder does not hold up the window.
    view->setLayoutMode(QListView::Batched);
    view->setViewMode(QListView::IconMode);
    view->setResizeMode(QListView::Adjust);
    // Three whole thumbnails at the window's smallest: one row of the grid.
    const int frame = 2 * view->frameWidth();
    // With the sizes above this is 3 * (192 + 2 * 9) = 630 wide and 160 + 18 = 178 tall, plus the
    // frame and, in width, the scroll bar.
    view->setMinimumSize(3 * (view->gridSize().width() + 2 * view->spacing()) + frame
                             + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                         view->gridSize().height() + 2 * view->spacing() + frame);
    // Both filters end in eventFilter(): the list for its keys, the bar for its layout requests.
    view->installEventFilter(this);
    ui->toolBar->installEventFilter(this);
    // Clicks and keys do not open the name editor by themselves; the rename action calls edit(),
    // which these triggers do not restrict.
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setItemDelegate(new CenteredEditingDelegate(this));
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QListView::customContextMenuRequested, this, &ScreenshotsPage::showContextMenu);
    connect(view, &QListView::activated, this, &ScreenshotsPage::onItemActivated);
}

QSize ScreenshotsPage::minimumSizeHint() const
{
    // As tall as the bar beside the grid, so no action hides behind its
    // overflow arrow; asked each time, as the theme sizes the buttons.
    QSize size = QMainWindow::minimumSizeHint();
    size.setHeight(std::max(size.height(), ui->toolBar->sizeHint().height()));
    return size;
}

ScreenshotsPage::~ScreenshotsPage()
{
    // The models are members and go before QMainWindow deletes the list view, so the view lets go
    // of them first.
    ui->listView->setModel(nullptr);
    // Frees just the struct of pointers; the widgets and actions belong to the page's object tree.
    delete ui;
}

void ScreenshotsPage::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("ScreenshotsPage"));
    resize(800, 600);

    // The object names are more than labels: connectSlotsByName pairs "actionUpload" with
    // on_actionUpload_triggered, so a renamed action loses its slot. The parent makes the action
    // findable there.
    auto makeAction = [this](const char* name) {
        auto* action = new QAction(this);
        action->setObjectName(QLatin1String(name));
        return action;
    };
    ui->actionUpload = makeAction("actionUpload");
    ui->actionDelete = makeAction("actionDelete");
    ui->actionRename = makeAction("actionRename");
    ui->actionView_Folder = makeAction("actionView_Folder");
    ui->actionCopy_Image = makeAction("actionCopy_Image");
    ui->actionCopy_File_s = makeAction("actionCopy_File_s");

    ui->centralwidget = new QWidget(this);
    ui->centralwidget->setObjectName(QStringLiteral("centralwidget"));
    ui->horizontalLayout = new QHBoxLayout(ui->centralwidget);
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->horizontalLayout->setContentsMargins(0, 0, 0, 0);
    ui->listView = new QListView(ui->centralwidget);
    ui->listView->setObjectName(QStringLiteral("listView"));
    // Read by the pictures it shows, one item each: marked before anything
    // asks about it, since its first reader's answer is kept.
    AccessibleScreenshotList::install();
    AccessibleScreenshotList::mark(ui->listView);
    ui->listView->setAccessibleName(QCoreApplication::translate("ScreenshotsPage", "Screenshots"));
    ui->listView->setProperty("showDropIndicator", QVariant(false));
    ui->listView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ui->listView->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui->listView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->listView->setMovement(QListView::Snap);
    ui->horizontalLayout->addWidget(ui->listView);
    setCentralWidget(ui->centralwidget);

    ui->toolBar = new WideBar(this);
    ui->toolBar->setObjectName(QStringLiteral("toolBar"));
    ui->toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(Qt::RightToolBarArea, ui->toolBar);
    ui->toolBar->addAction(ui->actionUpload);
    ui->toolBar->addAction(ui->actionCopy_Image);
    ui->toolBar->addAction(ui->actionCopy_File_s);
    ui->toolBar->addAction(ui->actionDelete);
    ui->toolBar->addAction(ui->actionRename);
    ui->toolBar->addAction(ui->actionView_Folder);

    retranslate();
    // Last, since it looks for named children that already exist. Connecting one of these slots by
    // hand as well would run it twice per click.
    QMetaObject::connectSlotsByName(this);
}

void ScreenshotsPage::retranslate()
{
    ui->actionUpload->setText(tr("Upload"));
    ui->actionCopy_Image->setText(tr("Copy Image"));
    ui->actionCopy_Image->setToolTip(tr("Copy Image"));
    ui->actionCopy_File_s->setText(tr("Copy File(s)"));
    ui->actionCopy_File_s->setToolTip(tr("Copy File(s)"));
    ui->actionDelete->setText(tr("Delete"));
    ui->actionRename->setText(tr("Rename"));
    ui->actionView_Folder->setText(tr("View Folder"));
    ui->toolBar->setWindowTitle(tr("Actions"));
}

QMenu* ScreenshotsPage::createPopupMenu()
{
    // Qt gives null when there is nothing to toggle. Without the bar's own entry, this menu offers
    // no way to hide the page's actions.
    QMenu* menu = QMainWindow::createPopupMenu();
    if (menu)
        menu->removeAction(ui->toolBar->toggleViewAction());
    return menu;
}

bool ScreenshotsPage::eventFilter(QObject* watched, QEvent* event)
{
    // The bar is never shorter than its buttons ask, as a window of its own
    // too: the grid beside it gives up its height first, and no action goes
    // behind the overflow arrow. Measured again whenever the bar lays out,
    // as the theme sizes the buttons.
    if (watched == ui->toolBar && event->type() == QEvent::LayoutRequest) {
        const int wanted = ui->toolBar->sizeHint().height();
        // A new minimum height asks for another layout, which comes back here; the comparison ends
        // that round.
        if (ui->toolBar->minimumHeight() != wanted)
            ui->toolBar->setMinimumHeight(wanted);
        // The bar still has to handle the request itself, so the event is passed on.
        return QMainWindow::eventFilter(watched, event);
    }
    if (watched != ui->listView || event->type() != QEvent::KeyPress)
        return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // Matched as the platform's copy shortcut, not a fixed key pair. It copies files, not pixels,
    // and returning true keeps the list view from handling the key as well.
    if (key->matches(QKeySequence::Copy)) {
        on_actionCopy_File_s_triggered();
        return true;
    }
    switch (key->key()) {
        case Qt::Key_Delete:
            on_actionDelete_triggered();
            return true;
        case Qt::Key_F2:
            on_actionRename_triggered();
            return true;
        default:
            return QMainWindow::eventFilter(watched, event);
    }
}

void ScreenshotsPage::opened()
{
    // The folder may have been impossible to create at construction; each opening tries again
    // until it succeeds once.
    if (!m_valid) {
        m_valid = FS::ensureFolderPathExists(m_folder);
        if (!m_valid)
            return;
    }
    const QString path = QDir(m_folder).absolutePath();
    const QModelIndex root = m_model->setRootPath(path);
    // Without a model, selection() returns nothing, so the actions find no files to work on.
    if (!root.isValid()) {
        ui->listView->setModel(nullptr);
        return;
    }
    // The view makes its selection model when the model is set, so the connection has to follow.
    // The page can be opened many times; the unique connection keeps one handler per selection
    // model.
    ui->listView->setModel(m_filterModel.get());
    connect(ui->listView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ScreenshotsPage::onCurrentSelectionChanged, Qt::UniqueConnection);
    // A fresh selection model sends no signal for its empty selection, so the action states are
    // set by hand.
    onCurrentSelectionChanged(ui->listView->selectionModel()->selection());
    // The root belongs to the file system model and is carried up through order and filter; the
    // view accepts indexes of its own model only.
    ui->listView->setRootIndex(m_filterModel->mapFromSource(m_order->mapFromSource(root)));
}

QModelIndexList ScreenshotsPage::selection() const
{
    if (!ui->listView->model() || !ui->listView->selectionModel())
        return {};
    // Select All also selects the model's other columns: one item per file.
    QModelIndexList items;
    for (const QModelIndex& index : ui->listView->selectionModel()->selectedIndexes()) {
        if (index.column() == 0)
            items.append(index);
    }
    return items;
}

// Walks down the chain that opened() walks up: filter, then order, then the file system model.
// Pass it indexes from the view, not from the lower models.
QFileInfo ScreenshotsPage::fileOf(const QModelIndex& index) const
{
    return m_model->fileInfo(m_order->mapToSource(m_filterModel->mapToSource(index)));
}

QString ScreenshotsPage::filePathOf(const QModelIndex& index) const
{
    return fileOf(index).absoluteFilePath();
}

// The signal's argument holds just the newly selected items, so it is ignored and the whole
// selection is read again. With two readable files, one of them write-protected, Upload and Copy
// File(s) are on; Copy Image is off because there are two; Delete and Rename are off because of
// the protected one.
void ScreenshotsPage::onCurrentSelectionChanged(const QItemSelection&)
{
    const QModelIndexList selected = selection();
    ui->actionView_Folder->setEnabled(true);
    if (selected.isEmpty()) {
        for (QAction* action : { ui->actionUpload, ui->actionCopy_Image, ui->actionCopy_File_s, ui->actionDelete,
                                 ui->actionRename })
            action->setEnabled(false);
        return;
    }
    bool allReadable = true;
    bool allWritable = true;
    for (const QModelIndex& index : selected) {
        if (!index.isValid())
            break;
        const QFileInfo info = fileOf(index);
        if (!info.isReadable())
            allReadable = false;
        if (!info.isWritable())
            allWritable = false;
    }
    ui->actionUpload->setEnabled(allReadable);
    ui->actionCopy_File_s->setEnabled(allReadable);
    ui->actionCopy_Image->setEnabled(allReadable && selected.size() == 1);
    ui->actionDelete->setEnabled(allWritable);
    ui->actionRename->setEnabled(allWritable);
}

void ScreenshotsPage::onItemActivated(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_services.instanceWindow->openPath(filePathOf(index));
}

void ScreenshotsPage::on_actionView_Folder_triggered()
{
    // The folder may have been removed while the page was open, so it is made again before it is
    // shown.
    FS::ensureFolderPathExists(m_folder);
    m_services.instanceWindow->openPath(m_folder);
}

void ScreenshotsPage::on_actionCopy_Image_triggered()
{
    const QModelIndexList selected = selection();
    if (selected.isEmpty())
        return;
    // Decodes the file and puts its pixels on the clipboard, so the copy no longer depends on the
    // file.
    QGuiApplication::clipboard()->setImage(QImage(filePathOf(selected.first())));
}

void ScreenshotsPage::on_actionCopy_File_s_triggered()
{
    const QModelIndexList selected = selection();
    if (selected.isEmpty())
        return;
    // Encoded, so spaces, "#", "%" and other letters stay one valid address each.
    QByteArray list;
    // The text/uri-list format ends each address with CR LF. A file named "a #1.png" is written as
    // "a%20%231.png"; unencoded, the part after "#" would read as a fragment.
    for (const QModelIndex& index : selected)
        list += QUrl::fromLocalFile(filePathOf(index)).toEncoded() + "\r\n";
    auto* mime = new QMimeData();
    mime->setData(QStringLiteral("text/uri-list"), list);
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void ScreenshotsPage::on_actionDelete_triggered()
{
    const QModelIndexList selected = selection();
    const QString text =
        selected.size() < 2
            ? tr("You are about to delete the selected screenshot.\nThis may be permanent and it will be gone from the folder.\n\nAre you sure?")
            : tr("You are about to delete %1 screenshots.\nThis may be permanent and they will be gone from the folder.\n\nAre you sure?")
                  .arg(selected.size());
    // The files asked about are the ones that go, whatever the grid shows by then.
    QList<TrashTask::Request> requests;
    // Paths are stored rather than indexes, since an index goes stale when the folder changes
    // behind the question.
    for (const QModelIndex& index : selected)
        requests.append({ filePathOf(index), TrashTask::OnFailure::Delete });
    QMessageBox* box = makeSelectableMessageBox(this, tr("Confirm Deletion"), text, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No);
    confirmThen(box, this, [this, requests] {
        // The trash may be a portal or another disk: a worker moves the files, and
        // deletes those the trash refuses.
        InstanceServices* instances = m_services.instances;
        // Captures the instance services, not the page: the task has no parent and may outlast the
        // page, but the services must outlast the task.
        auto* task = new TrashTask(requests, [instances](const QString& path, QString* pathInTrash) {
            return instances->trash(path, pathInTrash);
        });
        // Connected before the start, so that even a quick finish frees the task.
        connect(task, &Task::finished, task, &QObject::deleteLater);
        task->start();
    });
}

void ScreenshotsPage::on_actionRename_triggered()
{
    const QModelIndexList selected = selection();
    if (selected.isEmpty())
        return;
    // Opens the editor in place, on the first selected file even when several are selected.
    ui->listView->edit(selected.first());
}

void ScreenshotsPage::showContextMenu(const QPoint& pos)
{
    QMenu* menu = ui->toolBar->createContextMenu(this, tr("Context menu"));
    // Takes the action out of this menu only; the bar keeps it. One image fits the clipboard, so
    // the entry makes no sense for several files.
    if (selection().size() > 1)
        menu->removeAction(ui->actionCopy_Image);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // The position is relative to the viewport, so that maps it to the screen. popup() returns at
    // once, which is why the menu deletes itself on closing.
    menu->popup(ui->listView->viewport()->mapToGlobal(pos));
}

void ScreenshotsPage::uploadFinished(const QString& link, bool album)
{
    // Checked before anything else, so a refused link leaves the clipboard untouched.
    const auto url = webLink(link);
    if (!url) {
        showNotice(this, QMessageBox::Warning, tr("Failed to upload screenshots!"), tr("Unknown error"));
        return;
    }
    qDebug() << "ImgurUpload link" << link;
    QGuiApplication::clipboard()->setText(link);
    // The message is rich text, where a quote or ampersand in the link could break the href; the
    // clipboard gets the plain link.
    const QString escaped = link.toHtmlEscaped();
    const QString text =
        album ? tr("The <a href=\"%1\">link  to the uploaded album</a> has been placed in your clipboard.").arg(escaped)
              : tr("The <a href=\"%1\">link  to the uploaded screenshot</a> has been placed in your clipboard.").arg(escaped);
    QMessageBox* box = makeSelectableMessageBox(this, tr("Upload finished"), text, QMessageBox::Information);
    box->setTextFormat(Qt::RichText);
    showNotice(box);
}

void ScreenshotsPage::on_actionUpload_triggered()
{
    const QModelIndexList selected = selection();
    if (selected.isEmpty())
        return;
    // Read from the configured address the question is about, so the text follows a changed
    // setting.
    const QString host = QUrl(BuildConfig.imgurBaseUrl).host(QUrl::FullyDecoded);
    const QString question =
        selected.size() == 1
            ? tr("You are about to upload the selected screenshot to %1.\nYou should double-check for personal information.\n\nAre you sure?")
                  .arg(host)
            : tr("You are about to upload %1 screenshots to %2.\nYou should double-check for personal information.\n\nAre you sure?")
                  .arg(QString::number(selected.size()), host);
    // The shots asked about are the ones sent, whatever the grid shows by then.
    QList<QFileInfo> files;
    for (const QModelIndex& index : selected)
        files.append(fileOf(index));
    // No is the default button, so pressing Enter by habit sends nothing.
    QMessageBox* ask = makeSelectableMessageBox(this, QStringLiteral("Confirm Upload"), question, QMessageBox::Warning,
                                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    confirmThen(ask, this, [this, files] { upload(files); });
}

void ScreenshotsPage::upload(const QList<QFileInfo>& files)
{
    // Two confirmations can be open at once; whichever is accepted while an upload runs is dropped
    // here.
    if (m_uploadActive)
        return;
    QNetworkAccessManager* network = m_services.net->network();
    NetJob::Ptr job(new NetJob(QStringLiteral("Screenshot Upload"), network));
    auto* dialog = new ProgressDialog(this);
    dialog->setDownloadCenter(m_services.downloadCenter);
    dialog->setSkipButton(true, tr("Abort"));
    dialog->setOutcomeBoxes(tr("Failed to upload screenshots!"));
    // Both branches must clear this when the dialog ends, on failure too, or apply() would go on
    // returning false and later uploads would be ignored.
    m_uploadActive = true;

    if (files.size() == 1) {
        auto shot = std::make_shared<ScreenShot>(files.first());
        // The link is a shared result, read through the pointer only after the upload has
        // succeeded.
        auto [request, link] = ImgurAPI::makeUpload(shot);
        job->addNetAction(request);
        // The job lives as long as the window that follows it.
        connect(dialog, &ProgressDialog::ended, this, [this, job, link](bool succeeded) {
            m_uploadActive = false;
            if (succeeded)
                uploadFinished(*link, false);
        });
        // Started after the connection, so an early end still clears the flag. The dialog gets a
        // bare pointer; the handler's copy of job keeps the object alive.
        dialog->runTask(job.get());
        return;
    }

    QList<ScreenShot::Ptr> shots;
    // The links of the single uploads are dropped, as the user is given the album's address
    // instead. Three files make three actions in one job.
    for (const QFileInfo& file : files) {
        auto shot = std::make_shared<ScreenShot>(file);
        shots.append(shot);
        job->addNetAction(ImgurAPI::makeUpload(shot).first);
    }
    shared_qobject_ptr<SequentialTask> task(new SequentialTask());
    NetJob::Ptr albumJob(new NetJob(QStringLiteral("Imgur Album Creation"), network));
    // Built over the same ScreenShot objects the uploads were given, which is why the album job is
    // added after the upload job.
    auto [albumRequest, album] = ImgurAPI::makeAlbum(shots);
    albumJob->addNetAction(albumRequest);
    task->addTask(job);
    task->addTask(albumJob);
    // Holding the sequence in the handler keeps it alive while the dialog runs it.
    connect(dialog, &ProgressDialog::ended, this, [this, task, album](bool succeeded) {
        m_uploadActive = false;
        if (!succeeded)
            return;
        // A finished task without an album id has nothing to link to, so it is reported as a
        // failure.
        if (album->id.isEmpty()) {
            showNotice(this, QMessageBox::Warning, tr("Failed to upload screenshots!"), tr("Unknown error"));
            return;
        }
        QString site = BuildConfig.imgurSiteUrl;
        // Leaves exactly one slash before "a", however many the setting ends with. The encoding
        // keeps the id a single path segment, so a slash inside it becomes "%2F".
        while (site.endsWith(QLatin1Char('/')))
            site.chop(1);
        uploadFinished(site + QStringLiteral("/a/") + QString::fromLatin1(QUrl::toPercentEncoding(album->id)), true);
    });
    dialog->runTask(task.get());
}
