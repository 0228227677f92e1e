#pragma once

#include "core/StringUtils.h"

#include <QDebug>
#include <QMap>
#include <QSortFilterProxyModel>
#include <QString>

#include <optional>

// The search and sort proxy of the FTB pages (modern, legacy and the FTB App
// import): packs whose name holds the search term, in one of a few named
// orders. A page's model names its orders and says how each compares; the
// pack travels in the source's Qt::UserRole.
template <typename Pack, typename Sorting>
class FtbFilterModel : public QSortFilterProxyModel {
public:
    QMap<QString, Sorting> getAvailableSortings() const { return m_sortings; }
    Sorting getCurrentSorting() const { return m_currentSorting; }

    // The first option text, in map order, that names the current sorting.
    QString currentSortingText() const
    {
        for (auto it = m_sortings.cbegin(); it != m_sortings.cend(); ++it)
            if (it.value() == m_currentSorting)
                return it.key();
        return {};
    }

    void setSorting(Sorting sorting)
    {
        m_currentSorting = sorting;
        invalidate();
    }

    void setSearchTerm(QString term)
    {
        m_searchTerm = term.trimmed();
        invalidate();
    }

protected:
    FtbFilterModel(Sorting initial, QObject* parent) : QSortFilterProxyModel(parent), m_currentSorting(initial) {}

    void addSorting(const QString& text, Sorting sorting) { m_sortings.insert(text, sorting); }

    // Whether a pack passes a non-empty, trimmed search term.
    virtual bool matches(const Pack& pack, const QString& term) const { return pack.name.contains(term, Qt::CaseInsensitive); }
    // Strict, as a sort needs; std::nullopt for a sorting this model does not know.
    virtual std::optional<bool> less(Sorting sorting, const Pack& left, const Pack& right) const = 0;

    // The views sort descending: names compare reversed so that they read in
    // ascending natural order.
    static bool nameLess(const Pack& left, const Pack& right)
    {
        return naturalCompare(left.name, right.name, Qt::CaseSensitive) > 0;
    }

    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override
    {
        if (m_searchTerm.isEmpty())
            return true;
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        return matches(packAt(index), m_searchTerm);
    }

    bool lessThan(const QModelIndex& left, const QModelIndex& right) const override
    {
        if (const auto result = less(m_currentSorting, packAt(left), packAt(right)))
            return *result;
        qWarning() << "Invalid sorting set!";
        return false;
    }

private:
    Pack packAt(const QModelIndex& index) const { return sourceModel()->data(index, Qt::UserRole).template value<Pack>(); }

    QMap<QString, Sorting> m_sortings;
    Sorting m_currentSorting;
    QString m_searchTerm;
};
