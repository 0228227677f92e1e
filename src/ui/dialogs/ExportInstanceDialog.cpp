/*
 * Lets the user untick entries of an instance folder in a tree and writes the rest to a zip
 * archive. The constructor puts a FileIgnoreProxy over a file system model; the proxy holds the
 * exclusions that the tree shows, the ignore file keeps and the export task filters by. OK does
 * not close the dialog: done() leads through runExport() to the file chooser and on to exportTo(),
 * whose progress window closes the dialog when the task ends. Closing for good therefore goes
 * through QDialog::done(), since this class's own done() would start another export.
 */
#include "ui/dialogs/ExportInstanceDialog.h"

#include "core/FileSystem.h"
#include "core/archives/ExportToZipTask.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceIcon.h"
#include "instances/InstanceServices.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/CustomMessageBox.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/ProgressDialog.h"
#include "ui/models/FileIgnoreProxy.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace {

// Names relative to the game folder; the constructor turns them into paths relative to the
// instance folder.
const QStringList ignoredGameFolders = { QStringLiteral("logs"), QStringLiteral("crash-reports"), QStringLiteral(".cache"),
                                         QStringLiteral(".fabric"), QStringLiteral(".quilt") };
const QStringList ignoredFileNames = { QStringLiteral(".DS_Store"), QStringLiteral("thumbs.db"), QStringLiteral("Thumbs.db") };

// Puts the instance's own icon in the instance folder, so that the archive picks it up with the
// other files. An icon that is built in or not in the list adds nothing.
void copyIconIntoInstance(BaseInstance* instance, InstanceServices* services)
{
    IconList* icons = services ? services->icons() : nullptr;
    const QString key = instance->iconKey();
    const InstanceIcon* record = icons ? icons->icon(key) : nullptr;
    if (!record || record->isBuiltIn())
        return;
    // An icon with a file is copied as it is, under its own file name; only one without a file is
    // drawn to a png named after its key.
    const QString file = record->getFilePath();
    if (!file.isNull()) {
        FS::copy copy(file, FS::combinePath(instance->instanceRoot(), QFileInfo(file).fileName()));
        copy();
        return;
    }
    const QIcon icon = record->icon();
    const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
    if (sizes.isEmpty())
        return;
    QSize largest = sizes.first();
    for (const QSize& size : sizes) {
        // Compares areas: 32 by 32 gives 1024 and beats 16 by 16 with 256. Of equal areas the
        // first one stays.
        if (size.width() * size.height() > largest.width() * largest.height())
            largest = size;
    }
    icon.pixmap(largest, QIcon::Normal, QIcon::Off).save(FS::combinePath(instance->instanceRoot(), key + QStringLiteral(".png")));
}

}  // namespace

// Holds plain pointers to the widgets. The dialog owns these as their Qt parent, so deleting the
// Form does not delete them.
struct ExportInstanceDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QTreeView* treeView = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    void setup(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ExportInstanceDialog"));
        dialog->resize(720, 625);
        dialog->setWindowTitle(ExportInstanceDialog::tr("Export Instance"));
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
        treeView = new QTreeView(dialog);
        treeView->setObjectName(QStringLiteral("treeView"));
        treeView->setAccessibleName(QCoreApplication::translate("ExportInstanceDialog", "Files to export"));
        treeView->setAlternatingRowColors(true);
        treeView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        treeView->setSortingEnabled(true);
        // The constructor gives the spare width to the first column, so the last one must not
        // claim it.
        treeView->header()->setStretchLastSection(false);
        // File names, their sizes and a few folders stay in view at the
        // window's smallest (the files load after it shows).
        treeView->setMinimumSize(40 * treeView->fontMetrics().averageCharWidth(),
                                 12 * treeView->fontMetrics().lineSpacing());
        treeView->setAccessibleName(ExportInstanceDialog::tr("Files to export"));
        verticalLayout->addWidget(treeView);
        buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setOrientation(Qt::Horizontal);
        verticalLayout->addWidget(buttonBox);
        // accept() and reject() both end in the virtual done(), which is where this dialog takes
        // over.
        QObject::connect(buttonBox, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
        QObject::connect(buttonBox, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    }
};

ExportInstanceDialog::ExportInstanceDialog(Services services, BaseInstance* instance, QWidget* parent)
    : QDialog(parent), ui(new Form), m_services(services), m_instance(instance)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    ui->setup(this);
    auto* model = new QFileSystemModel(this);
    model->setIconProvider(&m_icons);
    const QString root = instance->instanceRoot();
    proxyModel = new FileIgnoreProxy(root, this);
    proxyModel->setSourceModel(model);

    // With the instance in "/i" and the game in "/i/minecraft" the prefix is "minecraft", and
    // "logs" becomes "minecraft/logs". When both are the same folder the prefix is "." and the
    // name is used alone.
    const QString prefix = QDir(root).relativeFilePath(instance->gameRoot());
    for (const QString& folder : ignoredGameFolders)
        proxyModel->ignoredPaths().insert(prefix == QLatin1String(".") ? folder : FS::combinePath(prefix, folder));
    proxyModel->ignoredNames().append(ignoredFileNames);
    proxyModel->loadBlockedPathsFromFile(packIgnorePath());

    ui->treeView->setModel(proxyModel);
    ui->treeView->setRootIndex(proxyModel->mapFromSource(model->index(root)));
    ui->treeView->sortByColumn(0, Qt::AscendingOrder);
    // The model reads folders in the background and adds their rows later. Connecting before
    // setRootPath() starts the reading means no batch is missed.
    connect(proxyModel, &QAbstractItemModel::rowsInserted, this, &ExportInstanceDialog::rowsInserted);

    model->setFilter(QDir::AllEntries | QDir::Hidden | QDir::AllDirs | QDir::NoDot | QDir::NoDotDot);
    model->setRootPath(root);
    // The root index only exists once the model knows the root path.
    ui->treeView->setRootIndex(proxyModel->mapFromSource(model->index(root)));

    QHeaderView* header = ui->treeView->header();
    // The call for all columns comes first, as it would otherwise undo the stretch of column 0.
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(0, QHeaderView::Stretch);

    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
}

ExportInstanceDialog::~ExportInstanceDialog()
{
    delete ui;
}

ExportInstanceDialog* ExportInstanceDialog::openFor(Services services, BaseInstance* instance, QWidget* parent,
                                                    const QString& title)
{
    auto* dialog = new ExportInstanceDialog(services, instance, parent);
    if (!title.isEmpty())
        dialog->setWindowTitle(title);
    openNotice(dialog);
    return dialog;
}

QString ExportInstanceDialog::packIgnorePath() const
{
    return FS::combinePath(m_instance->instanceRoot(), QStringLiteral(".packignore"));
}

// Opens folders that hold unticked entries, so the user sees what is left out. Expanding a folder
// makes the model read it, which inserts rows and brings control back here one level deeper. Rows
// at the very top of the model have no valid parent and are not expanded.
void ExportInstanceDialog::rowsInserted(QModelIndex parent, int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = proxyModel->index(row, 0, parent);
        if (proxyModel->hasBlockedChildren(index) && index.parent().isValid())
            ui->treeView->expand(index);
    }
}

void ExportInstanceDialog::done(int result)
{
    // An export keeps the choice once it is made: a failed one leaves the instance as it was.
    if (result == Accepted) {
        runExport();
        return;
    }
    // Cancelling keeps the unticked entries for the next time too.
    proxyModel->saveBlockedPathsToFile(packIgnorePath());
    QDialog::done(result);
}

void ExportInstanceDialog::runExport()
{
    const QString name = m_instance->name();
    const QString defaultFile =
        FS::combinePath(QDir::homePath(), FS::removeInvalidFilenameChars(name, QLatin1Char('-')) + QStringLiteral(".zip"));
    if (!m_services.files) {
        QDialog::done(Rejected);
        return;
    }
    // An empty path means that the user backed out of the chooser; the dialog then closes as if
    // cancelled and keeps the choice.
    m_services.files->saveFileName(this, tr("Export %1").arg(name), defaultFile, tr("Zip (*.zip)"), this,
                                   [this](const QString& output) {
                                       if (output.isEmpty()) {
                                           proxyModel->saveBlockedPathsToFile(packIgnorePath());
                                           QDialog::done(Rejected);
                                       } else
                                           exportTo(output);
                                   });
}

void ExportInstanceDialog::exportTo(const QString& output)
{
    // Must come before the task lists the folder, or the icon would be missing from the archive.
    copyIconIntoInstance(m_instance, m_services.instances);

    // The folder is listed by the task, behind the progress window.
    const QString root = m_instance->instanceRoot();
    auto task = std::make_unique<VRKZip::ExportToZipTask>(output, QDir(root), QFileInfoList(), QString(), true);
    // Hands over the tree's exclusions; the file list given above is empty because the task
    // collects the files itself.
    task->collectFilesFirst(proxyModel->exclusionFilter());

    // This dialog closes as soon as the task ends, so the progress window and
    // its failure box belong to the window that opened the export, or stand
    // alone. Meanwhile this dialog takes no second export.
    QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
    setEnabled(false);
    auto* progress = new ProgressDialog(owner);
    progress->setDownloadCenter(m_services.downloadCenter);
    progress->setSkipButton(true, tr("Abort"));
    progress->setOutcomeBoxes(tr("Error"));
    // Both outcomes close the dialog, but only a success stores the unticked entries.
    connect(progress, &ProgressDialog::ended, this, [this](bool succeeded) {
        if (succeeded)
            proxyModel->saveBlockedPathsToFile(packIgnorePath());
        QDialog::done(succeeded ? Accepted : Rejected);
    });
    // The progress window deletes the task with itself.
    progress->runOwnedTask(std::move(task));
}
