#include "ui/pages/instance/ResourceColumnSizer.h"

#include "content/ResourceFolderModel.h"
#include "ui/pages/instance/ResourceFolderColumns.h"

#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

ResourceColumnSizer::ResourceColumnSizer(ResourceFolderModel* model, QTreeView* tree, SettingsObject* global,
                                         QObject* parent)
    : QObject(parent), m_model(model), m_tree(tree), m_global(global)
{
    // Every change of one event-loop turn (a scan's rows, a parse's row) comes to one check.
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &ResourceColumnSizer::fitIfSettled);

    QAbstractItemModel* shown = tree->model();
    connect(shown, &QAbstractItemModel::rowsInserted, this, &ResourceColumnSizer::fitLater);
    connect(shown, &QAbstractItemModel::modelReset, this, &ResourceColumnSizer::fitLater);
    connect(shown, &QAbstractItemModel::dataChanged, this, &ResourceColumnSizer::fitLater);
    // The end of a scan or of a parse may be the end of the load.
    const auto settled = [this] {
        if (m_fitDue)
            m_fitTimer.start();
    };
    connect(model, &ResourceFolderModel::updateFinished, this, settled);
    connect(model, &ResourceFolderModel::parseFinished, this, settled);

    QHeaderView* header = tree->header();
    // The columns Qt sizes to their contents measure the rows in view too,
    // not a thousand rows at every change of the list.
    header->setResizeContentsPrecision(0);
    connect(header, &QHeaderView::sectionResized, this, &ResourceColumnSizer::sectionResized);
    header->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    m_fitTimer.start();
}

bool ResourceColumnSizer::userSizable(int column) const
{
    const QList<ResourceFolderModel::ColumnResize> modes = m_model->columnResizeModes();
    return column < modes.size() && modes.at(column) == ResourceFolderModel::ColumnResize::Interactive
        && column != m_tree->header()->count() - 1;
}

void ResourceColumnSizer::fitLater()
{
    m_fitDue = true;
    if (!m_userSized)
        m_fitTimer.start();
}

void ResourceColumnSizer::fitIfSettled()
{
    // Rows in view are measured: a hidden list has none yet.
    if (!m_fitDue || m_userSized || !m_tree->isVisible() || m_tree->model()->rowCount() == 0)
        return;
    if (m_model->isUpdating() || m_model->hasOutstandingParseTasks())
        return;
    m_fitDue = false;
    fit();
}

void ResourceColumnSizer::fit()
{
    QAbstractItemModel* shown = m_tree->model();
    QHeaderView* header = m_tree->header();
    const QRect area = m_tree->viewport()->rect();
    const int x = area.center().x();
    const QModelIndex top = m_tree->indexAt(QPoint(x, area.top()));
    const QModelIndex bottom = m_tree->indexAt(QPoint(x, area.bottom()));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : shown->rowCount() - 1;

    m_fitting = true;
    for (int column = 0; column < header->count(); ++column) {
        if (!userSizable(column) || m_tree->isColumnHidden(column))
            continue;
        int width = header->isHidden() ? 0 : header->sectionSizeHint(column);
        for (int row = first; row <= last; ++row)
            width = std::max(width, m_tree->sizeHintForIndex(shown->index(row, column)).width());
        // Grow only: a column never narrows under the user's eyes.
        if (width > header->sectionSize(column))
            header->resizeSection(column, width);
    }
    m_fitting = false;
}

void ResourceColumnSizer::sectionResized(int column)
{
    if (m_fitting || !m_userResizing)
        return;
    m_layoutChanged = true;
    if (userSizable(column))
        m_userSized = true;
}

bool ResourceColumnSizer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_tree) {
        if (event->type() == QEvent::Show && m_fitDue)
            m_fitTimer.start();
        return false;
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            m_userResizing = true;
            break;
        case QEvent::MouseButtonRelease:
            // One save for the whole drag, however many steps it took.
            if (m_userResizing && m_layoutChanged)
                ResourceFolderColumns::saveColumns(m_model, m_tree, m_global);
            m_userResizing = false;
            m_layoutChanged = false;
            break;
        default:
            break;
    }
    return false;
}
