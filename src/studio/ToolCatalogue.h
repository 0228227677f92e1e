#pragma once

#include <QList>
#include <QString>

namespace Quorvale::Studio {

// One tool of the studio's catalogue.
struct ToolEntry {
    int id = 0;  // 1..50
    QString name;
    QString category;  // "Mods", "Performance", "Library", "Worlds & media", "Servers" or "Personalization"
};

// The fifty tools in id order, built afresh on each call.
QList<ToolEntry> toolCatalogue();

// The entries whose name + " " + category holds text (as typed, any case);
// all of them for an empty text.
QList<ToolEntry> matchingTools(const QString& text);

// "07  Safe launch copy  ·  Mods"
QString toolRowText(const ToolEntry& entry);

}  // namespace Quorvale::Studio
