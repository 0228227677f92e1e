#pragma once

#include <QCollator>
#include <QHash>
#include <QSortFilterProxyModel>

#include <optional>

class BaseInstance;
class InstanceServices;

// Orders instances by group, favourites first, then by the "InstSortMode"
// setting, and filters them by name and Quorvale tags.
class InstanceProxyModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    struct Services {
        // Settings for the order and icons for the decoration; null: none.
        InstanceServices* instances = nullptr;
    };

    explicit InstanceProxyModel(Services services, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Reads every instance's sort facts once for the whole sort rather than
    // once per comparison.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    // What one instance is ordered by, read once per sort.
    struct SortFacts {
        QString group;
        bool favorite = false;
        qint64 lastLaunch = 0;
        qint64 playtime = 0;
        std::optional<QCollatorSortKey> name;
    };
    const SortFacts& factsOf(const QModelIndex& index, BaseInstance* instance) const;

    QString sortMode() const;

    Services m_services;
    QCollator m_naturalSort;
    // Filled during sort() only; empty, every comparison reads afresh.
    mutable QHash<const BaseInstance*, SortFacts> m_sortFacts;
    bool m_sorting = false;
    QString m_sortMode;
};
