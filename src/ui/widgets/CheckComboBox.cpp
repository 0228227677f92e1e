/*
 * Turns a combo box into a multiple choice by wrapping the rows in a CheckComboModel, which holds
 * the checks, and by treating the activation of a row as a toggle. An event filter records where
 * the mouse went down, and hidePopup consults that record to decide whether the popup may close.
 * Changes in the model come back as checkedItemsChanged, and painting reads the checked texts
 * afresh.
 */
#include "ui/widgets/CheckComboBox.h"

#include "ui/widgets/CheckComboModel.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>

CheckComboBox::CheckComboBox(QWidget* parent) : QComboBox(parent)
{
    // One filter serves all four objects: the wheel and the arrow keys count only when the box
    // itself is watched, mouse presses and the closing keys on any of them.
    view()->installEventFilter(this);
    view()->window()->installEventFilter(this);
    view()->viewport()->installEventFilter(this);
    installEventFilter(this);
}

void CheckComboBox::setSourceModel(QAbstractItemModel* source)
{
    auto* proxy = new CheckComboModel(this);
    proxy->setSourceModel(source);
    if (model())
        disconnect(model(), nullptr, this, nullptr);
    setModel(proxy);
    // The signal comes from the box, not the model, so this connection outlives a change of model.
    // Without the unique flag a second call would connect it twice, and one click would check a
    // row and uncheck it again.
    connect(this, &QComboBox::activated, this, &CheckComboBox::toggleCheckState, Qt::UniqueConnection);
    connect(proxy, &CheckComboModel::checkStateChanged, this, &CheckComboBox::emitCheckedItemsChanged);
    connect(proxy, &QAbstractItemModel::rowsInserted, this, &CheckComboBox::emitCheckedItemsChanged);
    connect(proxy, &QAbstractItemModel::rowsRemoved, this, &CheckComboBox::emitCheckedItemsChanged);
}

QStringList CheckComboBox::checkedItems() const
{
    if (auto* proxy = qobject_cast<CheckComboModel*>(model()))
        return proxy->checked();
    return {};
}

int CheckComboBox::itemCheckState(int index) const
{
    // A row without a state gives an invalid variant, which reads as 0, Qt::Unchecked.
    return itemData(index, Qt::CheckStateRole).toInt();
}

void CheckComboBox::setItemCheckState(int index, Qt::CheckState state)
{
    setItemData(index, static_cast<int>(state), Qt::CheckStateRole);
}

void CheckComboBox::setCheckedItems(const QStringList& items)
{
    // Only adds checks: with A checked, passing B leaves both checked. A text that matches no row
    // is skipped.
    for (const QString& text : items) {
        const int row = findData(text, Qt::DisplayRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (row >= 0)
            setItemCheckState(row, Qt::Checked);
    }
}

void CheckComboBox::toggleCheckState(int index)
{
    const QVariant value = itemData(index, Qt::CheckStateRole);
    if (value.isValid())
        setItemCheckState(index, value.toInt() == Qt::Unchecked ? Qt::Checked : Qt::Unchecked);
    emitCheckedItemsChanged();
}

void CheckComboBox::emitCheckedItemsChanged()
{
    emit checkedItemsChanged(checkedItems());
}

void CheckComboBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(palette().color(QPalette::Text));

    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QStringList checked = checkedItems();
    option.currentText = checked.isEmpty() ? m_defaultText : checked.join(m_separator);

    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
}

bool CheckComboBox::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Remembered so that the release on a row toggles it without closing the popup.
        const QPoint position = static_cast<QMouseEvent*>(event)->position().toPoint();
        const QRect area(0, 0, view()->width(), view()->height());
        // A press off the rows clears the flag, which lets hidePopup close the popup again.
        m_containerMousePress = view()->indexAt(position).isValid() && area.contains(position);
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == this && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            showPopup();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // Calls the base class directly, since the override refuses to close after a press on
            // a row. Enter stops here, while Escape goes on to the watched object.
            QComboBox::hidePopup();
            return key != Qt::Key_Escape;
        }
        break;
    }
    case QEvent::Wheel:
        // Swallowed on the box, so scrolling over it can't change the current row.
        if (watched == this)
            return true;
        break;
    default:
        break;
    }
    return QComboBox::eventFilter(watched, event);
}

void CheckComboBox::hidePopup()
{
    if (!m_containerMousePress)
        QComboBox::hidePopup();
}
