#pragma once

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

namespace Ftb {

// FTB packs whose name holds the search term, by plays, installs or name.
class FilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Sorting : int { ByPlays, ByInstalls, ByName };

    explicit FilterModel(QObject* parent = nullptr);

    QMap<QString, Sorting> getAvailableSortings() const { return m_sortings; }
    QString currentSortingText() const;
    Sorting getCurrentSorting() const { return m_currentSorting; }
    void setSorting(Sorting sorting);
    void setSearchTerm(QString term);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<QString, Sorting> m_sortings;
    Sorting m_currentSorting = ByPlays;
    QString m_searchTerm;
};

}  // namespace Ftb
