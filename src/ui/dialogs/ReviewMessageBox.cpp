/*
 * Builds the review dialog in code and holds the user's choices in its tree. Rows hang under a
 * single root item, and rows that other content requires are also recorded in dependencyRows, the
 * list that the toggle button works on. The tick boxes themselves are the record of the choice:
 * uncheckedNames() reads them from the tree when asked, so the dialog must still exist at that
 * point. Detail lines carry a bare value behind their labelled text, which the copy shortcut
 * prefers over what is displayed.
 */
#include "ui/dialogs/ReviewMessageBox.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

ReviewMessageBox::ReviewMessageBox(QWidget* parent, [[maybe_unused]] const QString& title, [[maybe_unused]] const QString& icon)
    : QDialog(parent), ui(new Form)
{
    setObjectName(QStringLiteral("ReviewMessageBox"));
    resize(500, 350);
    setSizeGripEnabled(true);
    setModal(true);
    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));

    ui->explainLabel = new QLabel(this);
    ui->explainLabel->setObjectName(QStringLiteral("explainLabel"));
    ui->explainLabel->setTextFormat(Qt::PlainText);
    ui->gridLayout->addWidget(ui->explainLabel, 1, 0);

    ui->modTreeWidget = new QTreeWidget(this);
    ui->modTreeWidget->setObjectName(QStringLiteral("modTreeWidget"));
    ui->modTreeWidget->setColumnCount(2);
    ui->modTreeWidget->setHeaderLabels({ QString(), QString() });
    ui->modTreeWidget->setHeaderHidden(true);
    ui->modTreeWidget->setAlternatingRowColors(true);
    ui->modTreeWidget->setSelectionMode(QAbstractItemView::NoSelection);
    ui->modTreeWidget->setSelectionBehavior(QAbstractItemView::SelectItems);
    ui->modTreeWidget->setAccessibleName(tr("Resources to review"));
    ui->root = new QTreeWidgetItem(ui->modTreeWidget, { tr("Resources") });
    // With ItemIsAutoTristate the root's box follows its rows: it shows partly checked when they
    // differ, and ticking or clearing it does the same to each row.
    ui->root->setFlags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsAutoTristate);
    ui->root->setCheckState(0, Qt::Checked);
    ui->gridLayout->addWidget(ui->modTreeWidget, 2, 0);

    ui->horizontalLayout = new QHBoxLayout();
    ui->horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    ui->toggleDepsButton = new QPushButton(tr("Toggle Dependencies"), this);
    ui->toggleDepsButton->setObjectName(QStringLiteral("toggleDepsButton"));
    ui->onlyCheckedLabel = new QLabel(this);
    ui->onlyCheckedLabel->setObjectName(QStringLiteral("onlyCheckedLabel"));
    ui->buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    ui->buttonBox->setObjectName(QStringLiteral("buttonBox"));
    ui->horizontalLayout->addWidget(ui->toggleDepsButton);
    ui->horizontalLayout->addWidget(ui->onlyCheckedLabel);
    ui->horizontalLayout->addWidget(ui->buttonBox);
    ui->gridLayout->addLayout(ui->horizontalLayout, 5, 0, 2, 1);
    // Connects on_toggleDepsButton_clicked() by matching the object name "toggleDepsButton". The
    // button must already exist as a child with that name here; renaming either side, or moving
    // this call above the button, leaves the click unconnected.
    QMetaObject::connectSlotsByName(this);

    setWindowTitle(tr("Quorvale / Review installation"));
    // The 500 by 350 given to resize() is below this minimum, so the dialog grows to 720 by 520.
    setMinimumSize(720, 520);
    ui->titleLabel = new QLabel(tr("REVIEW YOUR CONTENT"), this);
    ui->titleLabel->setObjectName(QStringLiteral("quorvaleSummaryTitle"));
    ui->gridLayout->addWidget(ui->titleLabel, 0, 0);

    // Stays hidden until addRequiredBy() records a first dependency, since before that there is
    // nothing to toggle.
    ui->toggleDepsButton->hide();

    auto* header = ui->modTreeWidget->header();
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    // A tree view stretches its last column by default, which would override the ResizeToContents
    // mode set for column 1.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(1, QHeaderView::ResizeToContents);

    ui->root->setExpanded(true);
    connect(ui->modTreeWidget, &QTreeWidget::itemCollapsed, this, &ReviewMessageBox::onItemCollapsed);

    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &ReviewMessageBox::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &ReviewMessageBox::reject);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("OK"));

    auto* copy = new QShortcut(QKeySequence::Copy, ui->modTreeWidget);
    // Window scope lets the copy key work while the focus is on a button rather than in the tree.
    copy->setContext(Qt::WindowShortcut);
    connect(copy, &QShortcut::activated, this, &ReviewMessageBox::copyCurrent);
}

ReviewMessageBox::~ReviewMessageBox()
{
    // Frees just the struct of pointers. The widgets are children of the dialog and go with it
    // afterwards, and the tree deletes its own items.
    delete ui;
}

// Without a parent the caller must delete the result; closing the dialog does not delete it, as no
// delete-on-close attribute is set here.
ReviewMessageBox* ReviewMessageBox::make(QWidget* parent, const QString& title, const QString& icon)
{
    return new ReviewMessageBox(parent, title, icon);
}

// Replaces the window title from the constructor and fills two labels that are blank until then.
// With "mods" the title becomes "Confirm mods selection".
void ReviewMessageBox::setKindTexts(const QString& kind)
{
    setWindowTitle(tr("Confirm %1 selection").arg(kind));
    ui->explainLabel->setText(tr("You're about to download the following %1:").arg(kind));
    ui->onlyCheckedLabel->setText(tr("Only %1 with a check will be downloaded!").arg(kind));
}

// Keeps value in the user role next to the visible text, so copying the line "Filename: a.jar"
// yields "a.jar". No check state is set, so the line gets no tick box.
QTreeWidgetItem* ReviewMessageBox::addDetail(QTreeWidgetItem* row, const QString& text, const QString& value)
{
    auto* item = new QTreeWidgetItem(row, { text });
    item->setData(0, Qt::UserRole, value);
    return item;
}

void ReviewMessageBox::addRequiredBy(QTreeWidgetItem* row, const QStringList& requiredBy)
{
    // A row that nothing requires is not counted as a dependency, so the toggle leaves it alone.
    if (requiredBy.isEmpty())
        return;
    if (requiredBy.size() == 1) {
        addDetail(row, tr("Required by: %1").arg(requiredBy.back()), requiredBy.back());
    } else {
        auto* line = new QTreeWidgetItem(row, { tr("Required by:") });
        // These sub-rows store no separate value; their text is already the bare name, which
        // copyCurrent() falls back to.
        for (const auto& name : requiredBy)
            new QTreeWidgetItem(line, { name });
    }
    ui->toggleDepsButton->show();
    dependencyRows.append(row);
}

// A disabled entry is still listed, but starts unticked with a tooltip giving the reason, and the
// user can tick it again.
void ReviewMessageBox::addResourceRow(const ReviewEntry& entry)
{
    auto* row = new QTreeWidgetItem(ui->root);
    row->setCheckState(0, entry.enabled ? Qt::Checked : Qt::Unchecked);
    row->setText(0, entry.name);
    if (!entry.enabled)
        row->setToolTip(0, tr("Mod was disabled as it may be already installed."));
    addDetail(row, tr("Filename: %1").arg(entry.fileName), entry.fileName);
    addDetail(row, tr("Provider: %1").arg(entry.provider), entry.provider);
    addRequiredBy(row, entry.requiredBy);
    addDetail(row, tr("Version Type: %1").arg(entry.versionType), entry.versionType);
    row->setExpanded(true);
}

// Looks at the direct children of the root only, so detail lines are never reported. Two unticked
// rows with the same name give that name twice.
QStringList ReviewMessageBox::uncheckedNames() const
{
    QStringList names;
    for (int i = 0; i < ui->root->childCount(); ++i) {
        auto* row = ui->root->child(i);
        if (row->checkState(0) == Qt::Unchecked)
            names.append(row->text(0));
    }
    return names;
}

void ReviewMessageBox::on_toggleDepsButton_clicked()
{
    // The flag starts as true, so the first click unticks all dependency rows and the second ticks
    // them again, overriding whatever the user set on them by hand.
    dependenciesChecked = !dependenciesChecked;
    for (auto* row : dependencyRows)
        row->setCheckState(0, dependenciesChecked ? Qt::Checked : Qt::Unchecked);
}

void ReviewMessageBox::onItemCollapsed(QTreeWidgetItem* item)
{
    // Folding rows further down raises this signal again for those rows; the guard ends those
    // nested calls.
    if (item != ui->root)
        return;
    // Collapsing the root acts as a switch for all rows. With three rows and one open, all three
    // close; on the next collapse none is open, so all three open.
    bool anyExpanded = false;
    for (int i = 0; i < ui->root->childCount() && !anyExpanded; ++i)
        anyExpanded = ui->root->child(i)->isExpanded();
    ui->root->setExpanded(true);
    for (int i = 0; i < ui->root->childCount(); ++i)
        ui->root->child(i)->setExpanded(!anyExpanded);
}

void ReviewMessageBox::copyCurrent()
{
    auto* item = ui->modTreeWidget->currentItem();
    if (!item)
        return;
    // The current column is -1 when there is none, which is raised to 0.
    const int column = qMax(0, ui->modTreeWidget->currentColumn());
    const QVariant value = item->data(column, Qt::UserRole);
    QApplication::clipboard()->setText(value.isValid() ? value.toString() : item->text(column));
}
