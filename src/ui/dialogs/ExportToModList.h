#pragma once

#include <QFlags>
#include <QList>
#include <QString>

class Mod;

// A list of mods as text: five fixed formats with optional extras, or one
// entry per mod from a template the user writes.
namespace ExportToModList {

enum Format : quint8 { HTML = 0, Markdown = 1, Plaintext = 2, JSON = 3, CSV = 4, Custom = 5 };

enum OptionalDataValue { Authors = 1, Url = 2, Version = 4, FileName = 8 };
Q_DECLARE_FLAGS(OptionalData, OptionalDataValue)
Q_DECLARE_OPERATORS_FOR_FLAGS(OptionalData)

// Formats 0 to 4; any other value gives "unknown format:<value>".
QString exportToModList(QList<Mod*> mods, Format format, OptionalData extras);
// Every "{name}", "{mod_id}", "{url}", "{version}", "{authors}" and
// "{filename}" replaced, in that order; entries joined by line feeds.
QString exportToModList(QList<Mod*> mods, QString lineTemplate);
QString toMarkdownEscaped(QString text);

}  // namespace ExportToModList
