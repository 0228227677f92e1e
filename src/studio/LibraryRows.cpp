/*
 * Builds the library page's rows from each instance's feature store, filtering by favourite mark
 * and search text while keeping the order of the input.
 */
#include "studio/LibraryRows.h"

#include "game/MinecraftInstance.h"
#include "instances/FeatureStore.h"

namespace Quorvale::Studio {

bool isFavorite(const QJsonObject& features)
{
    // A missing value, or one that is not a JSON boolean, counts as false.
    return features.value(QStringLiteral("favorite")).toBool(false);
}

QString instanceTags(const QJsonObject& features)
{
    return features.value(QStringLiteral("tags")).toString();
}

QString libraryRowText(bool favorite, const QString& name, const QString& tags)
{
    // Favourite Alpha with the tag pvp reads "★  Alpha  pvp"; without tags the two separating
    // spaces stay at the end.
    return (favorite ? QStringLiteral("★  ") : QString()) + name + QStringLiteral("  ") + tags;
}

QList<LibraryRow> libraryRows(const QList<MinecraftInstance*>& instances, bool favouritesOnly, const QString& search)
{
    QList<LibraryRow> rows;
    for (MinecraftInstance* instance : instances) {
        if (!instance)
            continue;
        const QJsonObject features = readFeatures(instance->instanceRoot());
        const bool favorite = isFavorite(features);
        if (favouritesOnly && !favorite)
            continue;
        // The search sees name and tags joined by one space, so "pha pv" finds Alpha tagged pvp.
        // An empty search keeps every row.
        const QString tags = instanceTags(features);
        // The star is left out of what the search sees.
        if (!search.isEmpty() && !(instance->name() + QLatin1Char(' ') + tags).contains(search, Qt::CaseInsensitive))
            continue;
        rows.append({ libraryRowText(favorite, instance->name(), tags), instance->id() });
    }
    return rows;
}

}  // namespace Quorvale::Studio
