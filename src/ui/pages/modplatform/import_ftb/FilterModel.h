#pragma once

#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

namespace FTBImportAPP {

// FTB App instances whose name holds the search term, by name or game version.
class FilterModel : public QSortFilterProxyModel {
    Q_OBJECT
public:
    enum Sorting : quint8 { ByName, ByGameVersion };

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
    Sorting m_currentSorting = ByGameVersion;
    QString m_searchTerm;
};

}  // namespace FTBImportAPP
