/*
 * Keeps the packages as model rows in m_lists and by uid in m_uids, two views of the same shared
 * version lists that appendList fills together. Parsed data comes back through merge, which
 * updates known lists in place, so list pointers and row numbers handed out earlier stay good.
 * Looking up an unknown uid with get adds a row.
 */
#include "meta/MetaIndex.h"

#include "tasks/SequentialTask.h"
#include "meta/MetaEnvironment.h"
#include "meta/MetaJsonFormat.h"

#include <QCoreApplication>

namespace Meta {

Index::Index(QObject* parent) : QAbstractListModel(parent) {}

// No row signals are sent, since nothing can be attached to the model while it is being
// constructed.
Index::Index(const QList<VersionList::Ptr>& lists, QObject* parent) : QAbstractListModel(parent)
{
    for (const VersionList::Ptr& list : lists)
        appendList(list);
}

Index::~Index() = default;

int Index::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_lists.size());
}

int Index::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1;
}

QVariant Index::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.parent().isValid() || index.row() < 0 || index.row() >= m_lists.size())
        return {};
    const VersionList::Ptr& list = m_lists.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            if (index.column() != 0)
                return {};
            return list->humanReadable();
        case UidRole:
            return list->uid();
        case NameRole:
            return list->name();
        case ListPtrRole:
            return QVariant::fromValue(list);
        default:
            return {};
    }
}

QVariant Index::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (section == 0 && orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QCoreApplication::translate("Meta::Index", "Name");
    return {};
}

std::expected<void, QString> Index::parse(const QJsonObject& obj)
{
    return parseIndex(obj, this);
}

bool Index::hasUid(const QString& uid) const
{
    return m_uids.contains(uid);
}

VersionList::Ptr Index::get(const QString& uid)
{
    if (auto list = m_uids.value(uid))
        return list;
    auto list = std::make_shared<VersionList>(uid);
    // Announced, so views and proxies over the index stay consistent.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    appendList(list);
    endInsertRows();
    return list;
}

Version::Ptr Index::get(const QString& uid, const QString& version)
{
    return get(uid)->getVersion(version);
}

// Online with refresh enabled, this chains index, version list and version; otherwise just the
// version itself is loaded. get runs while the task is being built, so the list object exists
// before the index is read, and merge later updates that same object.
Task::Ptr Index::loadVersion(const QString& uid, const QString& version, Net::Mode mode, bool force)
{
    if (mode == Net::Mode::Online && MetaEnvironment::get()->metaRefreshOnLaunch()) {
        auto sequence = makeShared<SequentialTask>(
            QCoreApplication::translate("Meta::Index", "Load meta for %1:%2",
                                        "This is for the task name that loads the meta index.")
                .arg(uid, version));
        // force reloads an index whose status is already Remote; it has no effect on the other two
        // steps.
        if (status() != LoadStatus::Remote || force)
            sequence->addTask(loadTask(mode, false));
        sequence->addTask(get(uid)->loadTask(mode, false));
        sequence->addTask(get(uid)->getVersion(version)->loadTask(mode, false));
        return sequence;
    }
    return get(uid, version)->loadTask(mode, false);
}

void Index::merge(const Ptr& other)
{
    // An empty model is filled under one reset instead of a signal pair for each row. The list
    // objects of other are shared, not cloned.
    if (m_lists.isEmpty()) {
        beginResetModel();
        for (const VersionList::Ptr& list : other->m_lists)
            appendList(list);
        endResetModel();
        return;
    }
    for (const VersionList::Ptr& list : other->m_lists) {
        if (auto known = m_uids.value(list->uid())) {
            known->mergeFromIndex(list);
            continue;
        }
        const int row = rowCount();
        beginInsertRows(QModelIndex(), row, row);
        appendList(list);
        endInsertRows();
    }
}

void Index::appendList(const VersionList::Ptr& list)
{
    // Connected before the append, when the size still equals the row the list is about to get.
    connectList(int(m_lists.size()), list);
    m_lists.append(list);
    m_uids.insert(list->uid(), list);
}

void Index::connectList(int row, const VersionList::Ptr& list)
{
    // The captured row is fixed, which holds as long as rows are only appended and never moved or
    // removed.
    connect(list.get(), &VersionList::nameChanged, this, [this, row] {
        const QModelIndex at = index(row, 0);
        emit dataChanged(at, at, { Qt::DisplayRole });
    });
}

}  // namespace Meta
