#pragma once

#include <QCollator>
#include <QSortFilterProxyModel>

// Orders instances by group, favourites first, then by the "InstSortMode"
// setting, and filters them by name and Quorvale tags.
class InstanceProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    explicit InstanceProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QCollator m_naturalSort;
};
