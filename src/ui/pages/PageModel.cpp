/*
 * Serves the pages as a flat Qt list, asking the page itself for its name and icon id at every
 * request.
 */
#include "ui/pages/PageModel.h"

#include "appearance/Appearance.h"
#include "appearance/Motion.h"
#include "ui/pages/BasePage.h"

PageModel::PageModel(QObject* parent) : QAbstractListModel(parent) {}

void PageModel::setPages(const QList<BasePage*>& list)
{
    // The reset pair makes views and proxies drop indexes into the old list, which may be longer
    // than the new one.
    beginResetModel();
    pages = list;
    endResetModel();
}

int PageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(pages.size());
}

QVariant PageModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const BasePage* page = pages.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            return page->displayName();
        case Qt::DecorationRole:
            return Quorvale::navIcon(page->id(), Quorvale::Appearance::color(QStringLiteral("text")));
        default:
            return {};
    }
}
