/*
 * Shows the FTB modpacks in a searchable, sortable tree and offers the chosen pack and version to
 * the dialog as an install task. listModel fetches the packs, filterModel narrows and orders them,
 * and the view shows the result. Selecting a pack stores it in `selected` and refills the version
 * box, whose change signal sets selectedVersion; suggestCurrent turns the two into a task and
 * fetches the logo. The list is requested when the page is first opened, and again if leaving the
 * page cut the request short.
 */
#include "ui/pages/modplatform/ftb/FtbPage.h"

#include "modpacks/ftb/FTBPackInstallTask.h"
#include "ui/Markdown.h"
#include "ui/dialogs/NewInstanceDialog.h"
#include "ui/pages/modplatform/ftb/FilterModel.h"
#include "ui/pages/modplatform/ftb/ListModel.h"
#include "ui/widgets/ProjectDescriptionPage.h"
#include "ui/widgets/ElidingComboBox.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTreeView>

// Holds plain pointers to the page's widgets and layouts. The widgets are children of the page,
// which destroys them, so deleting a Form frees just the pointers.
struct FtbPage::Form {
    QGridLayout* gridLayout = nullptr;
    QLabel* label_2 = nullptr;
    QLineEdit* searchEdit = nullptr;
    QGridLayout* gridLayout_3 = nullptr;
    QTreeView* packView = nullptr;
    ProjectDescriptionPage* packDescription = nullptr;
    QGridLayout* gridLayout_4 = nullptr;
    QComboBox* sortByBox = nullptr;
    QLabel* label = nullptr;
    QComboBox* versionSelectionBox = nullptr;

    void setupUi(QWidget* page, Net::Environment* net)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("FtbPage"));
        page->resize(875, 745);
        gridLayout = new QGridLayout(page);
        gridLayout->setObjectName(QStringLiteral("gridLayout"));

        label_2 = new QLabel(page);
        label_2->setObjectName(QStringLiteral("label_2"));
        label_2->setWordWrap(true);
        gridLayout->addWidget(label_2, 0, 0);

        searchEdit = new QLineEdit(page);
        searchEdit->setObjectName(QStringLiteral("searchEdit"));
        searchEdit->setClearButtonEnabled(true);
        gridLayout->addWidget(searchEdit, 1, 0);

        // Created without a parent; addLayout below hands it to the outer grid.
        gridLayout_3 = new QGridLayout();
        gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));
        packView = new QTreeView(page);
        packView->setObjectName(QStringLiteral("packView"));
        packView->setAccessibleName(QCoreApplication::translate("FtbPage", "Modpacks"));
        packView->setAlternatingRowColors(true);
        packView->setIconSize(QSize(48, 48));
        packView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        gridLayout_3->addWidget(packView, 0, 0);
        packDescription = new ProjectDescriptionPage({ .net = net }, page);
        packDescription->setObjectName(QStringLiteral("packDescription"));
        packDescription->setAccessibleName(QCoreApplication::translate("FtbPage", "Description"));
        // The view itself sends web links to the desktop's browser.
        gridLayout_3->addWidget(packDescription, 0, 1);
        gridLayout->addLayout(gridLayout_3, 2, 0);

        gridLayout_4 = new QGridLayout();
        gridLayout_4->setObjectName(QStringLiteral("gridLayout_4"));
        sortByBox = new QComboBox(page);
        sortByBox->setObjectName(QStringLiteral("sortByBox"));
        gridLayout_4->addWidget(sortByBox, 0, 0);
        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        gridLayout_4->addWidget(label, 0, 1);
        versionSelectionBox = new ElidingComboBox(page);
        versionSelectionBox->setObjectName(QStringLiteral("versionSelectionBox"));
        label->setBuddy(versionSelectionBox);
        gridLayout_4->addWidget(versionSelectionBox, 0, 2);
        gridLayout->addLayout(gridLayout_4, 3, 0);

        QWidget::setTabOrder(searchEdit, packView);
        QWidget::setTabOrder(packView, packDescription);
        QWidget::setTabOrder(packDescription, sortByBox);
        QWidget::setTabOrder(sortByBox, versionSelectionBox);
        retranslateUi();
    }

    void retranslateUi()
    {
        // Form is no QObject and has no tr of its own, so the lambda looks texts up under the
        // "FtbPage" context.
        const auto tr = [](const char* text) { return QCoreApplication::translate("FtbPage", text); };
        label_2->setText(tr("Note: Many recent FTB modpacks are also available from CurseForge!"));
        searchEdit->setPlaceholderText(tr("Search and filter..."));
        label->setText(tr("Version selected:"));
        // The accessible names are copied from the visible texts, so those have to be translated
        // first.
        searchEdit->setAccessibleName(searchEdit->placeholderText());
        versionSelectionBox->setAccessibleName(label->text());
        sortByBox->setAccessibleName(tr("Sort by"));
        packView->setAccessibleName(tr("Modpacks"));
        packDescription->setAccessibleName(tr("Description"));
    }
};

FtbPage::FtbPage(Services services, NewInstanceDialog* dialog, QWidget* parent)
    : QWidget(parent), m_services(services), dialog(dialog)
{
    ui = new Form;
    ui->setupUi(this, m_services.net);

    // Order counts here: the view gets the filter model, not the list, and setModel gives the view
    // a new selection model, so the currentChanged connection further down must come after it.
    filterModel = new Ftb::FilterModel(this);
    listModel = new Ftb::ListModel({ .net = m_services.net }, this);
    filterModel->setSourceModel(listModel);
    ui->packView->setModel(filterModel);

    ui->packView->setSortingEnabled(true);
    // Descending is what FilterModel::less expects: it puts the packs with the most plays or
    // installs at the top.
    ui->packView->sortByColumn(0, Qt::DescendingOrder);
    ui->packView->header()->hide();
    ui->packView->setIndentation(0);

    ui->searchEdit->installEventFilter(this);

    ui->versionSelectionBox->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (auto* list = qobject_cast<QAbstractItemView*>(ui->versionSelectionBox->view()))
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);

    // A QMap iterates by key, so the box lists the sortings alphabetically by their translated
    // text, not in the order they were added. The current one is therefore chosen by text, not by
    // index.
    const QMap<QString, Ftb::FilterModel::Sorting> sortings = filterModel->getAvailableSortings();
    for (auto it = sortings.cbegin(); it != sortings.cend(); ++it)
        ui->sortByBox->addItem(it.key());
    ui->sortByBox->setCurrentText(filterModel->currentSortingText());

    // Connected after the sort box is filled, so that adding entries and choosing the current one
    // does not call the slots.
    connect(ui->searchEdit, &QLineEdit::textChanged, this, &FtbPage::triggerSearch);
    connect(ui->sortByBox, &QComboBox::currentTextChanged, this, &FtbPage::onSortingSelectionChanged);
    connect(ui->packView->selectionModel(), &QItemSelectionModel::currentChanged, this, &FtbPage::onSelectionChanged);
    connect(ui->versionSelectionBox, &QComboBox::currentTextChanged, this, &FtbPage::onVersionSelectionChanged);

    ui->packDescription->setMetaEntry(QStringLiteral("FTBPacks"));
}

FtbPage::~FtbPage()
{
    delete ui;
}

QIcon FtbPage::icon() const
{
    return QIcon::fromTheme(QStringLiteral("ftb_logo"));
}

void FtbPage::retranslate()
{
    ui->retranslateUi();
}

void FtbPage::setSearchTerm(QString term)
{
    // If the text differs, this emits textChanged, and triggerSearch then applies it to the
    // filter.
    ui->searchEdit->setText(term);
}

QString FtbPage::getSearchTerm()
{
    return ui->searchEdit->text();
}

void FtbPage::opened()
{
    // Fetches on the first visit, and again if the last request was aborted; a finished list is
    // kept across visits.
    if (!initialised || listModel->wasAborted()) {
        listModel->requestList();
        initialised = true;
    }
    // Sets the dialog's task anew on each visit, from the pack and version still selected here.
    suggestCurrent();
}

void FtbPage::closed()
{
    // Stops a running fetch when the user leaves; opened() sees wasAborted and starts over.
    if (listModel->isFetching())
        listModel->abortRequest();
}

bool FtbPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui->searchEdit && event->type() == QEvent::KeyPress) {
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        // Return applies the term and goes no further: returning true keeps the key from the line
        // edit and from the dialog behind it, where it could press the default button.
        if (keyEvent->key() == Qt::Key_Return) {
            filterModel->setSearchTerm(ui->searchEdit->text());
            keyEvent->accept();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

void FtbPage::triggerSearch()
{
    filterModel->setSearchTerm(ui->searchEdit->text());
}

void FtbPage::onSortingSelectionChanged(QString selected)
{
    // A text that matches no sorting falls back to sorting by plays.
    filterModel->setSorting(filterModel->getAvailableSortings().value(selected, Ftb::FilterModel::ByPlays));
}

void FtbPage::onSelectionChanged(QModelIndex first, QModelIndex)
{
    // Emptying the box emits an empty text if a version was shown, which clears selectedVersion,
    // so the old pack's version is not paired with the new pack.
    ui->versionSelectionBox->clear();
    if (!first.isValid()) {
        if (isOpened())
            dialog->setCreationTask(QString(), nullptr);
        return;
    }

    // Must be stored before versions are added: the first addItem makes that row current and
    // thereby already runs suggestCurrent, which reads `selected`.
    selected = filterModel->data(first, Qt::UserRole).value<FTB::Modpack>();
    // The description view loads no local resource and opens only web links.
    ui->packDescription->flush();
    ui->packDescription->setHtml(markdownToHTML(selected.description));

    // Walks the list backwards, so its last version becomes the first row and the preselected one:
    // 1.0, 1.1, 1.2 shows 1.2 on top.
    for (auto it = selected.versions.crbegin(); it != selected.versions.crend(); ++it)
        ui->versionSelectionBox->addItem(it->name);

    // Needed for a pack without versions: no text change follows then, and this call clears the
    // dialog's task.
    suggestCurrent();
}

void FtbPage::onVersionSelectionChanged(QString selected)
{
    // The parameter hides the member of the same name: here `selected` is the version text, not
    // the pack.
    if (selected.isEmpty()) {
        selectedVersion.clear();
        return;
    }
    selectedVersion = selected;
    suggestCurrent();
}

void FtbPage::suggestCurrent()
{
    if (!isOpened())
        return;
    // Without a version there is nothing to install, so an earlier task is withdrawn.
    if (selectedVersion.isEmpty()) {
        dialog->setCreationTask(QString(), nullptr);
        return;
    }

    dialog->setCreationTask(selected.name, selectedVersion, new FTB::PackInstallTask(selected, selectedVersion, this));

    // A pack with the safeName "abc" gets the icon name "ftb_abc"; the prefix keeps it apart from
    // icons of other sources.
    const QString iconName = QStringLiteral("ftb_") + selected.safeName;
    // The logo may arrive after the dialog is gone. The QPointer turns null in that case, and the
    // callback then does nothing.
    QPointer<NewInstanceDialog> target(dialog);
    for (const FTB::Art& art : std::as_const(selected.art)) {
        // Art of other types is skipped; a pack without square art keeps whatever icon the dialog
        // has.
        if (art.type != QLatin1String("square"))
            continue;
        listModel->getLogo(selected.safeName, art.url, [target, iconName](QString path) {
            if (target)
                target->setIconFromFile(path, iconName);
        });
    }
}
