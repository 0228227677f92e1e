/*
 * Builds a checklist with one row per given mod name and reports which rows end up checked. Every
 * row starts unchecked, and the check marks in the list widget are the dialog's only state: the
 * two buttons, activating a row and clicking a box all change them there, and selectedMods() reads
 * them back. OK and Cancel only set the dialog's result, so a caller has to look at that result
 * before using the selection.
 */
#include "ui/dialogs/OptionalModDialog.h"

#include "ui/GuiUtil.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

OptionalModDialog::OptionalModDialog(QWidget* parent, const QStringList& mods) : QDialog(parent)
{
    // Its lists keep three rows and its text boxes a few lines at its smallest.
    GuiUtil::keepContentShown(this);
    setObjectName(QStringLiteral("OptionalModDialog"));
    setWindowTitle(tr("Select Optional Mods"));
    resize(550, 310);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_2"));
    auto* column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout"));
    grid->addLayout(column, 1, 0);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setAccessibleName(QCoreApplication::translate("OptionalModDialog", "Optional mods"));
    m_list->setDefaultDropAction(Qt::IgnoreAction);
    m_list->setAlternatingRowColors(true);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    column->addWidget(m_list);

    auto* row = new QHBoxLayout;
    row->setObjectName(QStringLiteral("horizontalLayout"));
    auto* selectAll = new QPushButton(tr("Select All"), this);
    selectAll->setObjectName(QStringLiteral("selectAllButton"));
    auto* clearAll = new QPushButton(tr("Deselect All"), this);
    clearAll->setObjectName(QStringLiteral("clearAllButton"));
    auto* label = new QLabel(tr("Unchecked mods will be disabled."), this);
    label->setObjectName(QStringLiteral("label"));
    row->addWidget(selectAll);
    row->addWidget(clearAll);
    // The expanding spacer takes the spare width, which keeps the buttons at the left and the
    // label at the right.
    row->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addWidget(label);
    column->addLayout(row);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    column->addWidget(buttons);

    for (const QString& mod : mods) {
        // Giving the list as parent appends the item to it, so row order follows the order of
        // mods.
        auto* item = new QListWidgetItem(mod, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // An item shows a check box only once it has a check state, so this call is needed even
        // for the unchecked start.
        item->setCheckState(Qt::Unchecked);
        // The name is also kept as data; selectedMods() reads this copy, not the shown text.
        item->setData(Qt::UserRole, mod);
    }

    connect(selectAll, &QPushButton::clicked, this, [this] { setAllChecked(Qt::Checked); });
    connect(clearAll, &QPushButton::clicked, this, [this] { setAllChecked(Qt::Unchecked); });
    connect(m_list, &QListWidget::itemActivated, this, &OptionalModDialog::toggle);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// With rows A, B and C, where A and C are checked, this returns A, C. With nothing checked, or no
// rows at all, the list is empty.
QStringList OptionalModDialog::selectedMods() const
{
    QStringList selected;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        if (item->checkState() == Qt::Checked)
            selected.append(item->data(Qt::UserRole).toString());
    }
    return selected;
}

void OptionalModDialog::setAllChecked(Qt::CheckState state)
{
    for (int i = 0; i < m_list->count(); ++i)
        m_list->item(i)->setCheckState(state);
}

// Activation is a double click or the Enter key on many platforms, so a row can be switched
// without hitting its box.
void OptionalModDialog::toggle(QListWidgetItem* item)
{
    item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}
