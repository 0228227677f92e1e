/*
 * Sorts and filters instance rows and turns the source's icon keys into icons. A call to sort()
 * fixes the sort mode and opens a cache that lessThan fills through factsOf, one entry per
 * instance, and drops it at the end. Comparisons made outside sort(), such as when Qt places an
 * inserted row, read the same facts directly. Both paths rank by group, favourite, chosen mode and
 * name, so a change to one must be made in the other.
 */
#include "ui/instanceview/InstanceProxyModel.h"

#include "core/settings/SettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceServices.h"
#include "ui/quorvale/CachedInstanceFeatures.h"

#include <QIcon>
#include <QLocale>
#include <QRegularExpression>

InstanceProxyModel::InstanceProxyModel(Services services, QObject* parent)
    : QSortFilterProxyModel(parent), m_services(services)
{
    m_naturalSort.setNumericMode(true);
    m_naturalSort.setCaseSensitivity(Qt::CaseInsensitive);
    // The C locale's collation is a plain comparison without numeric mode;
    // there, English collation gives the natural order ("Pack 2" < "Pack 10").
    const QLocale system = QLocale::system();
    m_naturalSort.setLocale(system.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates) : system);
    setFilterCaseSensitivity(Qt::CaseInsensitive);
}

QVariant InstanceProxyModel::data(const QModelIndex& index, int role) const
{
    // For the decoration role the source hands over an icon key, which is looked up below; other
    // roles pass through untouched.
    QVariant value = QSortFilterProxyModel::data(index, role);
    if (role != Qt::DecorationRole)
        return value;
    IconList* icons = m_services.instances ? m_services.instances->icons() : nullptr;
    // Without an icon list the caller still gets a QIcon, an empty one, so the type of the value
    // stays the same.
    if (!icons)
        return QVariant::fromValue(QIcon());
    return QVariant::fromValue(icons->getIcon(value.toString()));
}

bool InstanceProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // An empty filter takes every row and spares the tag lookup for each instance.
    if (filterRegularExpression().pattern().isEmpty())
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    auto* instance = static_cast<BaseInstance*>(index.internalPointer());
    if (!instance)
        return false;
    const QString tags = Quorvale::cachedInstanceFeatures(instance->instanceRoot()).value("tags").toString();
    // Name and tags are searched as one string: "Sky" tagged "magic" is matched as "Sky magic", so
    // a pattern may also span the space.
    const QString text = instance->name() + QLatin1Char(' ') + tags;
    return text.contains(filterRegularExpression());
}

QString InstanceProxyModel::sortMode() const
{
    SettingsObject* settings = m_services.instances ? m_services.instances->settings() : nullptr;
    // Name order is the fallback, and lessThan also uses it for a mode it does not recognise.
    if (!settings || !settings->contains(QStringLiteral("InstSortMode")))
        return QStringLiteral("Name");
    return settings->get(QStringLiteral("InstSortMode")).toString();
}

void InstanceProxyModel::sort(int column, Qt::SortOrder order)
{
    m_sorting = true;
    // Held for the whole sort, so that factsOf and lessThan agree on which field was filled.
    m_sortMode = sortMode();
    QSortFilterProxyModel::sort(column, order);
    m_sorting = false;
    // The keys are bare instance pointers and the facts a snapshot, so nothing may outlive the
    // sort.
    m_sortFacts.clear();
}

// Returns the cached entry or reads it now. The reference holds only until the next insert into
// the hash.
const InstanceProxyModel::SortFacts& InstanceProxyModel::factsOf(const QModelIndex& index, BaseInstance* instance) const
{
    auto found = m_sortFacts.find(instance);
    if (found != m_sortFacts.end())
        return *found;
    SortFacts facts;
    facts.group = index.data(Qt::UserRole).toString();
    facts.favorite = Quorvale::cachedInstanceFeatures(instance->instanceRoot()).value("favorite").toBool();
    // Each is a settings lookup; only the order in use reads it.
    if (m_sortMode == QLatin1String("LastLaunch"))
        facts.lastLaunch = instance->lastLaunch();
    else if (m_sortMode == QLatin1String("Playtime"))
        facts.playtime = instance->totalTimePlayed();
    // A sort key does the collation work once per name; comparing two keys is then cheap.
    facts.name = m_naturalSort.sortKey(instance->name());
    return *m_sortFacts.insert(instance, std::move(facts));
}

bool InstanceProxyModel::lessThan(const QModelIndex& left, const QModelIndex& right) const
{
    auto* pdataLeft = static_cast<BaseInstance*>(left.internalPointer());
    auto* pdataRight = static_cast<BaseInstance*>(right.internalPointer());
    if (m_sorting && pdataLeft && pdataRight) {
        // Both are filled first: a later insert may move the earlier entry.
        factsOf(left, pdataLeft);
        factsOf(right, pdataRight);
        const SortFacts& l = *m_sortFacts.constFind(pdataLeft);
        const SortFacts& r = *m_sortFacts.constFind(pdataRight);
        if (l.group != r.group) {
            // Names that differ but rank equal in the locale fall through to the next criteria.
            const int order = QString::localeAwareCompare(l.group, r.group);
            if (order != 0)
                return order < 0;
        }
        if (l.favorite != r.favorite)
            return l.favorite;
        // The later launch comes first. Equal launches count as equivalent here, with no step down
        // to the name.
        if (m_sortMode == QLatin1String("LastLaunch"))
            return l.lastLaunch > r.lastLaunch;
        // Longer playtime comes first: 7200 goes before 3600, while two instances at 0 are ordered
        // by name.
        if (m_sortMode == QLatin1String("Playtime") && l.playtime != r.playtime)
            return l.playtime > r.playtime;
        return l.name->compare(*r.name) < 0;
    }

    const QString leftGroup = left.data(Qt::UserRole).toString();
    const QString rightGroup = right.data(Qt::UserRole).toString();
    if (leftGroup != rightGroup) {
        const int order = QString::localeAwareCompare(leftGroup, rightGroup);
        if (order != 0)
            return order < 0;
    }

    // A row with an instance goes before one without. Two rows without one give false both ways,
    // as a strict ordering requires.
    if (!pdataLeft || !pdataRight)
        return pdataLeft && !pdataRight;
    const bool favoriteLeft = Quorvale::cachedInstanceFeatures(pdataLeft->instanceRoot()).value("favorite").toBool();
    const bool favoriteRight = Quorvale::cachedInstanceFeatures(pdataRight->instanceRoot()).value("favorite").toBool();
    if (favoriteLeft != favoriteRight)
        return favoriteLeft;

    const QString mode = sortMode();
    if (mode == QLatin1String("LastLaunch"))
        return pdataLeft->lastLaunch() > pdataRight->lastLaunch();
    if (mode == QLatin1String("Playtime")) {
        const qint64 leftTime = pdataLeft->totalTimePlayed();
        const qint64 rightTime = pdataRight->totalTimePlayed();
        if (leftTime != rightTime)
            return leftTime > rightTime;
    }
    return m_naturalSort.compare(pdataLeft->name(), pdataRight->name()) < 0;
}
