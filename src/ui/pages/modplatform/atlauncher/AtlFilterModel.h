#pragma once

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

namespace Atl {

// Filters the ATLauncher packs by name or "#<id>" and orders them by one of
// three choices; the page's view sorts descending.
class FilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    // A fixed underlying type: setSorting may store any value, and reading it back stays defined.
    enum Sorting : int { ByPopularity = 0, ByGameVersion = 1, ByName = 2 };

    explicit FilterModel(QObject* parent = nullptr);

    QMap<QString, Sorting> sortingChoices() const { return sortings; }
    Sorting currentSorting() const { return Sorting(currentSortingValue); }
    void setSorting(int sorting);
    void setSearchTerm(QString term);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<QString, Sorting> sortings;
    int currentSortingValue = ByPopularity;
    QString searchTerm;
};

}  // namespace Atl
