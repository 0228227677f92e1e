/*
 * Offers modpack instances found in folders on disk as import tasks for the new instance dialog. A
 * list model scans the folders, a filter model searches and sorts its rows, and the tree view
 * shows the result. Selecting a row copies its pack into selected, and suggestCurrent turns that
 * into a creation task and an icon. That path does nothing until the page is open, so opened()
 * runs it again, and the first opening also does the disk scan. Icons written to temporary files
 * are remembered and deleted with the page.
 */
#include "ui/pages/modplatform/import_ftb/ImportFTBPage.h"

#include "core/FileSystem.h"
#include "modpacks/ftb_app/FTBAppPackInstallTask.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/modplatform/import_ftb/FilterModel.h"
#include "ui/pages/modplatform/import_ftb/ListModel.h"
#include "ui/widgets/ProjectItemDelegate.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QTemporaryFile>
#include <QTreeView>
#include <QVBoxLayout>

namespace FTBImportAPP {

// Holds plain pointers to the page's widgets. The widgets and layouts belong to their Qt parents,
// so deleting the form frees just this struct.
struct ImportFTBPage::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QLineEdit* searchEdit = nullptr;
    QPushButton* browseButton = nullptr;
    QTreeView* modpackList = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QComboBox* sortByBox = nullptr;

    void setupUi(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("FTBImportAPP__ImportFTBPage"));
        page->resize(1461, 1011);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        QFont font = label->font();
        font.setItalic(true);
        label->setFont(font);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        verticalLayout->addWidget(label);

        horizontalLayout = new QHBoxLayout();
        horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
        searchEdit = new QLineEdit(page);
        searchEdit->setObjectName(QStringLiteral("searchEdit"));
        searchEdit->setClearButtonEnabled(true);
        horizontalLayout->addWidget(searchEdit);
        browseButton = new QPushButton(page);
        browseButton->setObjectName(QStringLiteral("browseButton"));
        browseButton->setIcon(QIcon::fromTheme(QStringLiteral("viewfolder")));
        browseButton->setFlat(true);
        horizontalLayout->addWidget(browseButton);
        verticalLayout->addLayout(horizontalLayout);

        modpackList = new QTreeView(page);
        modpackList->setObjectName(QStringLiteral("modpackList"));
        modpackList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        modpackList->setMaximumSize(QSize(16777215, 16777215));
        verticalLayout->addWidget(modpackList);

        horizontalLayout_2 = new QHBoxLayout();
        horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
        sortByBox = new QComboBox(page);
        sortByBox->setObjectName(QStringLiteral("sortByBox"));
        sortByBox->setMinimumWidth(265);
        horizontalLayout_2->addWidget(sortByBox);
        horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
        verticalLayout->addLayout(horizontalLayout_2);

        QWidget::setTabOrder(searchEdit, browseButton);
        QWidget::setTabOrder(browseButton, modpackList);
        QWidget::setTabOrder(modpackList, sortByBox);
        retranslateUi();
    }

    void retranslateUi()
    {
        // The form is no QObject and has no tr() of its own, so the context is spelled out; it
        // must stay equal to the page's class name to share a context with the page's tr() calls.
        const auto tr = [](const char* text) { return QCoreApplication::translate("FTBImportAPP::ImportFTBPage", text); };
        // clang-format off
        label->setText(tr("Note: Many recent FTB modpacks are also available from CurseForge! Also, if your FTB instances are not in the default location, select it using the button next to search."));
        // clang-format on
        searchEdit->setPlaceholderText(tr("Search and filter..."));
        browseButton->setToolTip(tr("Select FTBApp instances directory"));
        browseButton->setText(QString());
        // Copied from the placeholder and the tooltip, so both must be set before this point.
        searchEdit->setAccessibleName(searchEdit->placeholderText());
        browseButton->setAccessibleName(browseButton->toolTip());
        modpackList->setAccessibleName(tr("FTB App instances"));
        sortByBox->setAccessibleName(tr("Sort by"));
    }
};

ImportFTBPage::DirectoryChooser& ImportFTBPage::directoryChooser()
{
    // One chooser for the whole program, built on the first call. It is returned by reference, so
    // assigning to the result replaces it for later calls too.
    static DirectoryChooser chooser = [](QWidget* parent, const QString& title, const QString& start,
                                         std::function<void(const QString&)> answer) {
        // Window-modal and asynchronous: the caller's event loop keeps running.
        auto* fileDialog = new QFileDialog(parent, title, start);
        fileDialog->setFileMode(QFileDialog::Directory);
        fileDialog->setOption(QFileDialog::ShowDirsOnly);
        fileDialog->setAttribute(Qt::WA_DeleteOnClose);
        // The parent is the context object: once it is destroyed, neither connection calls the
        // answer. Accepting leads to the folder, rejecting to an empty text.
        QObject::connect(fileDialog, &QFileDialog::fileSelected, parent, [answer](const QString& file) { answer(file); });
        QObject::connect(fileDialog, &QDialog::rejected, parent, [answer] { answer(QString()); });
        fileDialog->open();
    };
    return chooser;
}

ImportFTBPage::ImportFTBPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), dialog(dialog)
{
    ui = new Form;
    ui->setupUi(this);

    filterModel = new FilterModel(this);
    listModel = new ListModel({ .instances = m_services.instances }, this);
    filterModel->setSourceModel(listModel);
    ui->modpackList->setModel(filterModel);

    ui->modpackList->setSortingEnabled(true);
    ui->modpackList->header()->hide();
    ui->modpackList->setIndentation(0);
    ui->modpackList->setIconSize(QSize(42, 42));

    const QMap<QString, FilterModel::Sorting> sortings = filterModel->getAvailableSortings();
    // The box is filled and set before its signal is connected below, so this does not run the
    // sorting slot.
    for (auto it = sortings.cbegin(); it != sortings.cend(); ++it)
        ui->sortByBox->addItem(it.key());
    ui->sortByBox->setCurrentText(filterModel->currentSortingText());

    // setModel gave the view a new selection model, so this connection has to come after it.
    connect(ui->modpackList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &ImportFTBPage::onPublicPackSelectionChanged);
    connect(ui->sortByBox, &QComboBox::currentTextChanged, this, &ImportFTBPage::onSortingSelectionChanged);
    connect(ui->searchEdit, &QLineEdit::textChanged, this, &ImportFTBPage::triggerSearch);
    connect(ui->browseButton, &QPushButton::clicked, this, &ImportFTBPage::chooseFolder);

    ui->modpackList->setItemDelegate(new ProjectItemDelegate(this));
    ui->modpackList->selectionModel()->reset();
}

ImportFTBPage::~ImportFTBPage()
{
    // The dialog has copied the icon into its own list by now.
    for (const QString& file : std::as_const(m_temporaryIcons))
        QFile::remove(file);
    delete ui;
}

QString ImportFTBPage::displayName() const
{
    return tr("FTB App Import");
}

QIcon ImportFTBPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("ftb_logo"));
}

void ImportFTBPage::retranslate()
{
    ui->retranslateUi();
}

void ImportFTBPage::setSearchTerm(QString term)
{
    ui->searchEdit->setText(term);
}

QString ImportFTBPage::getSearchTerm()
{
    return ui->searchEdit->text();
}

void ImportFTBPage::opened()
{
    // The scan reads the disk, so it waits for the first opening and is not repeated on later
    // ones; setPath is the way to a new scan.
    if (!initialized) {
        listModel->reload();
        initialized = true;
    }
    suggestCurrent();
}

void ImportFTBPage::onSortingSelectionChanged(QString data)
{
    filterModel->setSorting(filterModel->getAvailableSortings().value(data, FilterModel::ByName));
}

void ImportFTBPage::triggerSearch()
{
    filterModel->setSearchTerm(ui->searchEdit->text());
}

void ImportFTBPage::chooseFolder()
{
    // The answer can arrive after the page is gone, for instance from a replaced chooser, so it
    // goes through a QPointer. An empty folder means cancelled and leaves the path as it was.
    QPointer<ImportFTBPage> self(this);
    directoryChooser()(this, tr("Select FTBApp instances directory"), listModel->instancesPath(),
                       [self](const QString& folder) {
                           if (self && !folder.isEmpty())
                               self->listModel->setPath(folder);
                       });
}

void ImportFTBPage::onPublicPackSelectionChanged(QModelIndex first, QModelIndex)
{
    // Without a current row the dialog loses its task, but a page that is not open leaves the
    // dialog alone.
    if (!first.isValid()) {
        if (isOpened())
            dialog->setCreationTask(QString(), nullptr);
        return;
    }
    selected = filterModel->data(first, Qt::UserRole).value<Modpack>();
    suggestCurrent();
}

// Gives the dialog the selected pack, or clears its task when nothing has been selected yet, which
// shows as an empty path. Runs both on a selection change and on opening, because the dialog may
// have had a different task in between.
void ImportFTBPage::suggestCurrent()
{
    if (!isOpened())
        return;
    if (selected.path.isEmpty()) {
        dialog->setCreationTask(QString(), nullptr);
        return;
    }
    dialog->setCreationTask(selected.name, new PackInstallTask(selected));

    const QString iconName = QStringLiteral("ftb_%1_%2.jpg").arg(selected.name).arg(selected.id);
    // The pack's own folder.jpg is preferred; without that file the icon held in memory is written
    // out, because the dialog takes a file path. An empty result leaves the dialog's icon
    // unchanged.
    QString iconFile = FS::combinePath(selected.path, QStringLiteral("folder.jpg"));
    if (!QFileInfo(iconFile).isFile())
        iconFile = saveIconToTemporaryFile(selected.icon);
    if (!iconFile.isEmpty() && QFileInfo::exists(iconFile))
        dialog->setIconFromFile(iconFile, iconName);
}

// Returns the path of a new PNG file, or an empty text when the icon is null, lists no sizes,
// gives no pixmap or cannot be written. A successful call adds one file that lives until the page
// is destroyed.
QString ImportFTBPage::saveIconToTemporaryFile(const QIcon& icon)
{
    if (icon.isNull())
        return {};
    const QList<QSize> sizes = icon.availableSizes();
    if (sizes.isEmpty())
        return {};
    const QPixmap pixmap = icon.pixmap(sizes.last());
    if (pixmap.isNull())
        return {};
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/iconXXXXXX.png"));
    // The file must outlast this QTemporaryFile object, so automatic removal is off and the page's
    // destructor takes over.
    file.setAutoRemove(false);
    if (!file.open())
        return {};
    const QString name = file.fileName();
    file.close();
    if (!pixmap.save(name, "PNG")) {
        // A failed save could leave an empty or partial file that m_temporaryIcons does not know
        // of.
        QFile::remove(name);
        return {};
    }
    m_temporaryIcons.append(name);
    return name;
}

}  // namespace FTBImportAPP
