#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class MinecraftInstance;

namespace Quorvale::Studio {

// One row of the instance library page.
struct LibraryRow {
    QString text;
    QString instanceId;
};

// Whether the store marks the instance a favourite (only a true bool does).
bool isFavorite(const QJsonObject& features);
// The stored tags; empty when missing or not a text.
QString instanceTags(const QJsonObject& features);

// "★  " for a favourite, then the name, two spaces and the tags.
QString libraryRowText(bool favorite, const QString& name, const QString& tags);

// The rows for the instances in their order: favourites only when asked,
// kept when name + " " + tags holds the search text (any case). Reads each
// instance's store.
QList<LibraryRow> libraryRows(const QList<MinecraftInstance*>& instances, bool favouritesOnly, const QString& search);

}  // namespace Quorvale::Studio
