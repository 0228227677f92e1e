/*
 * Moves the keyboard focus between the tool buttons of a grid in a popup menu. Each opening queues
 * the choice of the first focus; after that, key presses on the watched buttons reach the event
 * filter, which asks neighbour() for an arrow's target or queues a press of the button. The grid
 * is read afresh each time, so buttons hidden, disabled or moved since the last key are taken into
 * account.
 */
#include "shell/CommandGridKeys.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cstdlib>

namespace {

struct Cell {
    QToolButton* button = nullptr;
    int row = 0;
    int column = 0;
};

} // namespace

CommandGridKeys::CommandGridKeys(QMenu* popup, QGridLayout* grid) : QObject(popup), m_popup(popup), m_grid(grid)
{
    // After the menu has shown, or its own focus handling would win.
    connect(popup, &QMenu::aboutToShow, this, [this] { QTimer::singleShot(0, this, &CommandGridKeys::focusOnOpening); });
}

void CommandGridKeys::watch(QToolButton* button)
{
    button->installEventFilter(this);
}

void CommandGridKeys::focusOnOpening()
{
    // The call was queued, so the popup may have closed again by now.
    if (!m_popup->isVisible())
        return;
    QToolButton* first = nullptr;
    for (int i = 0; i < m_grid->count(); ++i) {
        auto* button = qobject_cast<QToolButton*>(m_grid->itemAt(i)->widget());
        if (!button || button->isHidden() || !button->isEnabled())
            continue;
        if (button->property("active").toBool()) {
            button->setFocus(Qt::PopupFocusReason);
            return;
        }
        if (!first)
            first = button;
    }
    if (first)
        first->setFocus(Qt::PopupFocusReason);
}

QToolButton* CommandGridKeys::neighbour(QToolButton* from, int key) const
{
    QList<Cell> cells;
    for (int i = 0; i < m_grid->count(); ++i) {
        auto* button = qobject_cast<QToolButton*>(m_grid->itemAt(i)->widget());
        if (!button || button->isHidden() || !button->isEnabled())
            continue;
        int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
        m_grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
        cells.append({ button, row, column });
    }
    // The layout's own order need not follow the cells; sorting by row, then column, gives the
    // reading order that Left, Right and the row list rely on.
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    const auto at = std::find_if(cells.begin(), cells.end(), [from](const Cell& cell) { return cell.button == from; });
    if (at == cells.end() || cells.size() < 2)
        return nullptr;
    const qsizetype index = at - cells.begin();
    const Cell here = *at;
    switch (key) {
        case Qt::Key_Right:
            // Right and Left wrap at the ends of the reading order: of 5 buttons, Right from index
            // 4 gives 5 % 5 = 0, and Left from 0 gives 4 % 5 = 4.
            return cells.at((index + 1) % cells.size()).button;
        case Qt::Key_Left:
            return cells.at((index + cells.size() - 1) % cells.size()).button;
        case Qt::Key_Up:
        case Qt::Key_Down: {
            // The closest button of the row above or below; the rows wrap round.
            QList<int> rows;
            for (const Cell& cell : cells)
                if (!rows.contains(cell.row))
                    rows.append(cell.row);
            const qsizetype rowIndex = rows.indexOf(here.row);
            // Up is a step of one less than the row count, so the remainder is never negative: of
            // 3 rows, Up from the first gives (0 + 2) % 3 = 2, the last.
            const int step = key == Qt::Key_Down ? 1 : int(rows.size()) - 1;
            const int target = rows.at((rowIndex + step) % rows.size());
            QToolButton* best = nullptr;
            int distance = 0;
            for (const Cell& cell : cells) {
                if (cell.row != target)
                    continue;
                const int d = std::abs(cell.column - here.column);
                // On a tie the left button wins, since cells come in column order and a later one
                // must be strictly closer.
                if (!best || d < distance) {
                    best = cell.button;
                    distance = d;
                }
            }
            // With a single row the target is the button's own row, and the closest button is
            // itself: no move.
            return best == from ? nullptr : best;
        }
        default:
            return nullptr;
    }
}

bool CommandGridKeys::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (QToolButton* next = neighbour(button, key->key()))
                next->setFocus(Qt::TabFocusReason);
            // Taken even when there is nowhere to go, so that neither button nor menu acts on the
            // arrow as well.
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Queued like a menu item's trigger: the click may close the popup.
            QTimer::singleShot(0, button, [button] {
                // The button is the timer's context, so one deleted meanwhile is not pressed; one
                // disabled meanwhile stops here.
                if (!button->isEnabled())
                    return;
                if (button->menu() && button->popupMode() == QToolButton::InstantPopup)
                    button->showMenu();
                else
                    button->click();
            });
            return true;
        default:
            return false;
    }
}
