/*
 * Model changes mark a fit as due and start a zero-interval timer, which gathers them into one
 * check. That check goes ahead only when the tree is visible, has rows and the load has settled;
 * otherwise the fit stays due until `settledMaybe`, a show event or another change starts the
 * timer again. Mouse events on the header tell the user's resizing from the program's, and a
 * user's resize of a grown column ends the fitting for good.
 */
#include "ui/widgets/RowsInViewColumnSizer.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

RowsInViewColumnSizer::RowsInViewColumnSizer(QTreeView* tree, Rules rules, QObject* parent)
    : QObject(parent), m_tree(tree), m_rules(std::move(rules))
{
    // Every change of one event-loop turn (a scan's rows, a read row) comes to one check.
    m_fitTimer.setSingleShot(true);
    m_fitTimer.setInterval(0);
    connect(&m_fitTimer, &QTimer::timeout, this, &RowsInViewColumnSizer::fitIfSettled);

    QAbstractItemModel* shown = tree->model();
    connect(shown, &QAbstractItemModel::rowsInserted, this, &RowsInViewColumnSizer::fitLater);
    connect(shown, &QAbstractItemModel::modelReset, this, &RowsInViewColumnSizer::fitLater);
    connect(shown, &QAbstractItemModel::dataChanged, this, &RowsInViewColumnSizer::fitLater);

    QHeaderView* header = tree->header();
    // The columns Qt sizes to their contents measure the rows in view too,
    // not a thousand rows at every change of the list.
    header->setResizeContentsPrecision(0);
    connect(header, &QHeaderView::sectionResized, this, &RowsInViewColumnSizer::sectionResized);
    // A scroll area gets its mouse events on the viewport, so that is where the header's drags are
    // seen.
    header->viewport()->installEventFilter(this);
    tree->installEventFilter(this);
    // Covers rows the model held before the connections were made; a fit is due from the start.
    m_fitTimer.start();
}

void RowsInViewColumnSizer::settledMaybe()
{
    if (m_fitDue)
        m_fitTimer.start();
}

void RowsInViewColumnSizer::fitLater()
{
    m_fitDue = true;
    if (!m_userSized)
        m_fitTimer.start();
}

void RowsInViewColumnSizer::fitIfSettled()
{
    // Rows in view are measured: a hidden list has none yet.
    if (!m_fitDue || m_userSized || !m_tree->isVisible() || m_tree->model()->rowCount() == 0)
        return;
    if (!m_rules.settled())
        return;
    // Cleared only once the fit really happens, so an early check loses nothing.
    m_fitDue = false;
    fit();
}

void RowsInViewColumnSizer::fit()
{
    QAbstractItemModel* shown = m_tree->model();
    QHeaderView* header = m_tree->header();
    const QRect area = m_tree->viewport()->rect();
    const int x = area.center().x();
    const QModelIndex top = m_tree->indexAt(QPoint(x, area.top()));
    const QModelIndex bottom = m_tree->indexAt(QPoint(x, area.bottom()));
    // No row at the top edge means starting from row 0; none at the bottom edge means the list
    // ends above it, so the last row is used.
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : shown->rowCount() - 1;

    m_fitting = true;
    for (int column = 0; column < header->count(); ++column) {
        if (!m_rules.grows(column) || m_tree->isColumnHidden(column))
            continue;
        int width = header->isHidden() ? 0 : header->sectionSizeHint(column);
        for (int row = first; row <= last; ++row)
            width = std::max(width, m_tree->sizeHintForIndex(shown->index(row, column)).width());
        // Columns only widen: with a header of 80 and cells of 60 and 120, a 100 pixel column
        // becomes 120 while one of 150 stays.
        if (width > header->sectionSize(column))
            header->resizeSection(column, width);
    }
    m_fitting = false;
}

void RowsInViewColumnSizer::sectionResized(int column)
{
    // `resizeSection` emits this signal too, so widths set by `fit` or without a button held down
    // must not count as the user's.
    if (m_fitting || !m_userResizing)
        return;
    m_layoutChanged = true;
    if (m_rules.grows(column))
        m_userSized = true;
}

bool RowsInViewColumnSizer::eventFilter(QObject* watched, QEvent* event)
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
            // One report for the whole drag, however many steps it took.
            if (m_userResizing && m_layoutChanged)
                emit userChangedLayout();
            m_userResizing = false;
            m_layoutChanged = false;
            break;
        default:
            break;
    }
    // The events are only observed; the header still needs them to carry out the drag.
    return false;
}
