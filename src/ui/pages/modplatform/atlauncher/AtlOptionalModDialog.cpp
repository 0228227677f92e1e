/*
 * Builds the window in which the user ticks optional mods, and hands the result back as a list of
 * names. The checkboxes live in the list model, which the tree view shows and which three of the
 * buttons change, one of them by way of a share code prompt. Install merely accepts the dialog, so
 * the caller runs it, checks the result and then reads selectedModNames() while the dialog still
 * exists.
 */
#include "ui/pages/modplatform/atlauncher/AtlOptionalModDialog.h"

#include "ui/GuiUtil.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/pages/PageBoxes.h"
#include "ui/pages/modplatform/atlauncher/AtlOptionalModListModel.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>

AtlOptionalModDialog::AtlOptionalModDialog(Services services, QWidget* parent, const ATLauncher::PackVersion& version,
                                           QList<ATLauncher::VersionMod> mods)
    : QDialog(parent), ui(new Form)
{
    // Its list keeps three rows at its smallest.
    GuiUtil::keepContentShown(this);
    setObjectName(QStringLiteral("AtlOptionalModDialog"));
    resize(550, 310);
    setWindowTitle(tr("Select Mods To Install"));
    ui->gridLayout_2 = new QGridLayout(this);
    ui->gridLayout_2->setObjectName(QStringLiteral("gridLayout_2"));
    ui->treeView = new QTreeView(this);
    ui->treeView->setObjectName(QStringLiteral("treeView"));
    ui->treeView->setAccessibleName(QCoreApplication::translate("AtlOptionalModDialog", "Optional mods"));
    ui->treeView->setAccessibleName(tr("Optional mods"));
    ui->treeView->setAlternatingRowColors(true);
    ui->treeView->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ui->treeView->setRootIsDecorated(false);
    ui->treeView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ui->gridLayout_2->addWidget(ui->treeView, 0, 0, 1, 4);
    // Places a button in the second grid row. Buttons in a QDialog are auto-default unless told
    // otherwise, and one with the focus would then take the Enter key; switching this off leaves
    // Enter to Install.
    auto button = [this](const char* name, const QString& text, int column) {
        auto* pushButton = new QPushButton(text, this);
        pushButton->setObjectName(QLatin1String(name));
        pushButton->setAutoDefault(false);
        ui->gridLayout_2->addWidget(pushButton, 1, column);
        return pushButton;
    };
    ui->shareCodeButton = button("shareCodeButton", tr("Use Share Code"), 0);
    ui->selectRecommendedButton = button("selectRecommendedButton", tr("Select Recommended"), 1);
    ui->clearAllButton = button("clearAllButton", tr("Clear All"), 2);
    ui->installButton = button("installButton", tr("Install"), 3);
    // Undoes for this one button what the helper has just set.
    ui->installButton->setAutoDefault(true);
    ui->installButton->setDefault(true);

    // Created before the connections below, which need it as receiver. The dialog is its parent,
    // so it destroys the model and also serves as parent for the model's warning boxes.
    listModel = new AtlOptionalModListModel({ .net = services.net }, this, version, std::move(mods));
    ui->treeView->setModel(listModel);
    // Sorting is on, but the rows keep the model's order.
    ui->treeView->setSortingEnabled(true);
    // Clicking a header changes nothing visible, so an arrow there would mislead.
    ui->treeView->header()->setSortIndicatorShown(false);
    ui->treeView->header()->setStretchLastSection(false);
    // Resize modes for single sections need the sections to exist, so these lines must stay after
    // setModel(). The name takes the width of its content and the description gets what is left,
    // which is why the last section does not stretch by itself.
    ui->treeView->header()->setSectionResizeMode(AtlOptionalModListModel::NameColumn, QHeaderView::ResizeToContents);
    ui->treeView->header()->setSectionResizeMode(AtlOptionalModListModel::DescriptionColumn, QHeaderView::Stretch);

    connect(ui->shareCodeButton, &QPushButton::clicked, this, &AtlOptionalModDialog::askShareCode);
    connect(ui->selectRecommendedButton, &QPushButton::clicked, listModel, &AtlOptionalModListModel::selectRecommended);
    connect(ui->clearAllButton, &QPushButton::clicked, listModel, &AtlOptionalModListModel::clearAll);
    connect(ui->installButton, &QPushButton::clicked, this, &QDialog::accept);
}

AtlOptionalModDialog::~AtlOptionalModDialog()
{
    // Frees just the struct of pointers. The widgets and the model are children of the dialog and
    // are destroyed afterwards by QObject.
    delete ui;
}

QStringList AtlOptionalModDialog::selectedModNames() const
{
    // Does not look at how the dialog ended: after a cancel it still returns what was ticked, so
    // the caller has to check the result first.
    return listModel->selectedModNames();
}

void AtlOptionalModDialog::askShareCode()
{
    // The prompt does not block: the code is read in the callback, once the input dialog has been
    // closed.
    QInputDialog* input = makeTextInput(this, tr("Select a share code"), tr("Share code:"));
    openGuardedDialog(
        input, this,
        [this, input](int result) {
            if (result != QDialog::Accepted)
                return;
            const QString code = input->textValue();
            // An empty code would request the bare share-codes path, so it ends here with a notice
            // and the selection stays as it was.
            if (code.isEmpty()) {
                showNotice(new QMessageBox(QMessageBox::Warning, QString(), tr("No share code specified!"), QMessageBox::Ok));
                return;
            }
            // Returns before the answer is there; the ticks change later, when the model has read
            // the reply.
            listModel->useShareCode(code);
        },
        {});
}
