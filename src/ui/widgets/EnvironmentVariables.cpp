/*
 * Builds a two column list of variables with buttons to add, remove and clear rows, under a check
 * box that enables or disables them together. initialize() fills the rows, the user edits them in
 * place, and value() reads them back from the list, which is where they are kept meanwhile. The
 * Remove button and the Delete key both end in removeSelected().
 */
#include "ui/widgets/EnvironmentVariables.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// The context here must match the one in the QT_TRANSLATE_NOOP marks, which only flag the literal
// for extraction; the lookup happens in this call.
QString translated(const char* text)
{
    return QCoreApplication::translate("EnvironmentVariables", text);
}

// Tree items cannot be edited unless flagged so. The caller must hand the row to a list, which
// then owns it.
QTreeWidgetItem* editableRow(const QString& name, const QString& value)
{
    auto* item = new QTreeWidgetItem({name, value});
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    return item;
}
}  // namespace

EnvironmentVariables::EnvironmentVariables(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("EnvironmentVariables"));
    setWindowTitle(translated(QT_TRANSLATE_NOOP("EnvironmentVariables", "Form")));
    resize(565, 410);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    m_override = new QCheckBox(translated(QT_TRANSLATE_NOOP("EnvironmentVariables", "Override &Global Settings")), this);
    m_override->setObjectName(QStringLiteral("overrideCheckBox"));
    // The box and the settings start out in agreement, because toggled() fires only on a change
    // and would not correct a mismatch.
    m_override->setChecked(true);
    layout->addWidget(m_override);

    auto* settings = new QWidget(this);
    settings->setObjectName(QStringLiteral("settingsWidget"));
    settings->setEnabled(true);
    layout->addWidget(settings);
    auto* settingsLayout = new QVBoxLayout(settings);
    settingsLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    settingsLayout->setContentsMargins(0, 0, 0, 0);

    auto* buttons = new QHBoxLayout;
    buttons->setObjectName(QStringLiteral("buttons"));
    auto* add = new QPushButton(translated(QT_TRANSLATE_NOOP("EnvironmentVariables", "&Add")), settings);
    add->setObjectName(QStringLiteral("add"));
    m_remove = new QPushButton(translated(QT_TRANSLATE_NOOP("EnvironmentVariables", "&Remove")), settings);
    m_remove->setObjectName(QStringLiteral("remove"));
    auto* clear = new QPushButton(translated(QT_TRANSLATE_NOOP("EnvironmentVariables", "&Clear")), settings);
    clear->setObjectName(QStringLiteral("clear"));
    buttons->addWidget(add);
    buttons->addWidget(m_remove);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(clear);
    settingsLayout->addLayout(buttons);

    m_list = new QTreeWidget(settings);
    m_list->setObjectName(QStringLiteral("list"));
    m_list->setAccessibleName(QCoreApplication::translate("EnvironmentVariables", "Environment variables"));
    m_list->setAlternatingRowColors(true);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setAnimated(true);
    m_list->setExpandsOnDoubleClick(false);
    m_list->setHeaderLabels({translated(QT_TRANSLATE_NOOP("EnvironmentVariables", "Name")),
                             translated(QT_TRANSLATE_NOOP("EnvironmentVariables", "Value"))});
    settingsLayout->addWidget(m_list);

    m_list->installEventFilter(this);
    m_list->sortByColumn(0, Qt::AscendingOrder);
    m_list->setSortingEnabled(true);
    m_list->header()->setSectionResizeMode(QHeaderView::Interactive);
    m_list->header()->resizeSection(0, 200);

    connect(add, &QPushButton::clicked, this, &EnvironmentVariables::addRow);
    connect(m_remove, &QPushButton::clicked, this, &EnvironmentVariables::removeSelected);
    connect(clear, &QPushButton::clicked, m_list, &QTreeWidget::clear);
    connect(m_override, &QCheckBox::toggled, settings, &QWidget::setEnabled);
}

// A hidden box still governs the rows: with checked false they are disabled, whatever checkable
// says.
void EnvironmentVariables::initialize(bool checkable, bool checked, const QMap<QString, QVariant>& variables)
{
    m_override->setVisible(checkable);
    m_override->setChecked(checked);
    m_list->clear();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it)
        m_list->addTopLevelItem(editableRow(it.key(), it.value().toString()));
    // Long names (MESA_LOADER_DRIVER_OVERRIDE) show whole: the name column
    // grows from its first 200 pixels to what the names need.
    const int before = m_list->header()->sectionSize(0);
    // A name needing 310 pixels widens a 200 pixel column to 310; names needing 150 shrink it to
    // 150, and the next lines put it back to 200.
    m_list->resizeColumnToContents(0);
    if (m_list->header()->sectionSize(0) < before)
        m_list->header()->resizeSection(0, before);
}

bool EnvironmentVariables::checked() const
{
    return m_override->isChecked();
}

QMap<QString, QVariant> EnvironmentVariables::value() const
{
    QMap<QString, QVariant> result;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        const QString name = item->text(0).trimmed();
        if (name.isEmpty() || name.contains(QLatin1Char('=')))
            continue;
        // Rows are read in the order shown and insert() replaces an earlier entry, so the current
        // sort decides which of two equal names comes last and wins.
        result.insert(name, item->text(1).trimmed());
    }
    return result;
}

bool EnvironmentVariables::eventFilter(QObject* watched, QEvent* event)
{
    // While a cell is being edited its own editor has the focus, so Delete there changes the text
    // and does not remove the row.
    if (watched == m_list && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete) {
        emit m_remove->clicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void EnvironmentVariables::addRow()
{
    auto* item = editableRow(QStringLiteral("ENV_VAR"), QStringLiteral("value"));
    // With sorting on, the row may land anywhere in the list, so it is kept as a pointer and not
    // as an index. It has to be in the list before it can be selected or edited.
    m_list->addTopLevelItem(item);
    m_list->clearSelection();
    item->setSelected(true);
    m_list->editItem(item, 0);
}

void EnvironmentVariables::removeSelected()
{
    // Deleting an item takes it out of its tree, and selectedItems() hands back a separate list,
    // so the loop is not disturbed. Without a selection nothing happens.
    qDeleteAll(m_list->selectedItems());
}
