/*
 * Builds on the standard item editor and adjusts it only when it is a line edit; any other editor,
 * or null, is returned as the base class made it.
 */
#include "ui/pages/instance/screenshots/CenteredEditingDelegate.h"

#include <QLineEdit>

QWidget* CenteredEditingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                               const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setAlignment(Qt::AlignHCenter);
        line->setFrame(true);
        // A grid cell's width.
        line->setMaximumWidth(192);
    }
    return editor;
}
