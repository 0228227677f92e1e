/*
 * Shows the instances as an icon grid and records the id of the one the user picks in
 * chosenInstanceId. InstanceProxyModel feeds the view, and each selection or double click reads
 * the id from the row's InstanceIDRole. OK starts disabled and is enabled by the first selection
 * that yields an id, while a double click accepts at once. The file path and the resource type
 * serve for the texts shown; the file itself is not opened here.
 */
#include "ui/dialogs/ImportResourceDialog.h"

#include "instances/InstanceList.h"
#include "instances/InstanceServices.h"
#include "platforms/ModPlatform.h"
#include "ui/GuiUtil.h"
#include "ui/instanceview/InstanceProxyModel.h"
#include "ui/instanceview/ListViewDelegate.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

ImportResourceDialog::ImportResourceDialog(const QString& file_path, ModPlatform::ResourceType type, Services services,
                                           QWidget* parent)
    : QDialog(parent), ui(new Ui), resourceType(type), fileName(file_path)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    setObjectName(QStringLiteral("ImportResourceDialog"));
    resize(676, 555);
    setWindowTitle(tr("Choose instance to import to"));
    ui->verticalLayout = new QVBoxLayout(this);
    ui->verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    ui->label = new QLabel(tr("Choose the instance you would like to import this resource pack to."), this);
    ui->label->setObjectName(QStringLiteral("label"));
    ui->label_file_path = new QLabel(this);
    ui->label_file_path->setObjectName(QStringLiteral("label_file_path"));
    ui->instanceView = new QListView(this);
    ui->instanceView->setObjectName(QStringLiteral("instanceView"));
    ui->instanceView->setAccessibleName(tr("Instances"));
    ui->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    ui->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    ui->verticalLayout->addWidget(ui->label);
    ui->verticalLayout->addWidget(ui->label_file_path);
    ui->verticalLayout->addWidget(ui->instanceView);
    ui->verticalLayout->addWidget(ui->buttonBox);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);

    setWindowModality(Qt::WindowModal);

    QListView* view = ui->instanceView;
    view->setViewMode(QListView::IconMode);
    view->setFlow(QListView::LeftToRight);
    view->setIconSize(QSize(48, 48));
    // Static movement also turns dragging off, so the instances stay in their places in the grid.
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setSpacing(5);
    view->setWordWrap(true);
    view->setWrapping(true);
    // Wrapped names can take a different number of lines, so the view must not assume that one
    // item's size fits all.
    view->setUniformItemSizes(false);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The view does not own its delegate; the dialog as parent frees it.
    view->setItemDelegate(new ListViewDelegate(this));

    instanceModel = new InstanceProxyModel({ services.instances }, this);
    // Without instance services the source is null and the view simply stays empty, so OK can
    // never be enabled.
    instanceModel->setSourceModel(services.instances ? services.instances->instanceList() : nullptr);
    instanceModel->sort(0);
    view->setModel(instanceModel);

    connect(view, &QAbstractItemView::doubleClicked, this, &ImportResourceDialog::activated);
    // Has to follow setModel, which gives the view the selection model that is connected here.
    connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &ImportResourceDialog::selectionChanged);

    // Plain text: the path and the names come from outside.
    ui->label->setTextFormat(Qt::PlainText);
    ui->label_file_path->setTextFormat(Qt::PlainText);
    // Replaces the wording set when the label was created, which names a resource pack whatever
    // the type is.
    ui->label->setText(
        tr("Choose the instance you would like to import this %1 to.").arg(ModPlatform::resourceTypeName(type)));
    ui->label_file_path->setText(tr("File: %1").arg(fileName));

    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    // OK without a chosen instance would close the dialog and import nothing.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
}

ImportResourceDialog::~ImportResourceDialog()
{
    // Frees only the struct of pointers. The widgets are children of the dialog and are destroyed
    // with it.
    delete ui;
}

void ImportResourceDialog::selectionChanged(QItemSelection selected, QItemSelection)
{
    // A cleared selection brings no new rows; the last chosen id stays and OK remains enabled.
    if (selected.empty())
        return;
    const QString id = selected.first().topLeft().data(InstanceList::InstanceIDRole).toString();
    // A row without an id leaves the earlier choice as it is instead of emptying it.
    if (!id.isEmpty()) {
        chosenInstanceId = id;
        ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(true);
    }
}

void ImportResourceDialog::activated(QModelIndex index)
{
    // Choice and confirmation in one step: the id is stored before accept, so it is in place when
    // the dialog reports its result.
    chosenInstanceId = index.data(InstanceList::InstanceIDRole).toString();
    accept();
}
