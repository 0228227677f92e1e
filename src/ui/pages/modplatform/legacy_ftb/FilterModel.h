#pragma once

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

namespace LegacyFTB {

// Searches a legacy FTB list by name, or by pack code with "#code", and sorts
// it by name or game version.
class FilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Sorting : int {
        ByName,
        ByGameVersion,
    };

    explicit FilterModel(QObject* parent = nullptr);

    QMap<QString, Sorting> sortings() const { return m_sortings; }
    QString currentSortingText() const;
    Sorting currentSorting() const { return m_currentSorting; }
    void setSorting(Sorting sorting);
    void setSearchTerm(QString term);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;
    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override;

private:
    QMap<QString, Sorting> m_sortings;
    Sorting m_currentSorting = ByGameVersion;
    QString m_searchTerm;
};

}  // namespace LegacyFTB
