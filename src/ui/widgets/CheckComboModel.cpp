/*
 * Answers check states from its own list of texts and passes the display texts through from the
 * source, which is never told of the checks. Writing a state updates the list before signalling,
 * so a listener that calls checked() sees the new selection.
 */
#include "ui/widgets/CheckComboModel.h"

QVariant CheckComboModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::CheckStateRole: {
        const QString text = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
        return static_cast<int>(m_checked.contains(text) ? Qt::Checked : Qt::Unchecked);
    }
    case Qt::DisplayRole:
        return QIdentityProxyModel::data(index, Qt::DisplayRole);
    // Other roles stay empty, so icons, tooltips or fonts of the source don't reach the view.
    default:
        return {};
    }
}

bool CheckComboModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole)
        return QIdentityProxyModel::setData(index, value, role);
    const QString text = QIdentityProxyModel::data(index, Qt::DisplayRole).toString();
    const int state = value.toInt();
    // Checking a text twice keeps one entry, and a partial state leaves the list as it was.
    if (state == Qt::Checked && !m_checked.contains(text))
        m_checked.append(text);
    else if (state == Qt::Unchecked)
        m_checked.removeOne(text);
    emit dataChanged(index, index);
    emit checkStateChanged();
    return true;
}

Qt::ItemFlags CheckComboModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return QIdentityProxyModel::flags(index);
    return QIdentityProxyModel::flags(index) | Qt::ItemIsUserCheckable;
}
