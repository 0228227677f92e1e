#pragma once

// Pieces of API addresses built from outside values (ids, hashes, search
// words): each is percent-encoded so it stays one path segment or one query
// value, whatever characters it holds.

#include <QByteArray>
#include <QJsonArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace PlatformUrls {

// One path segment; a lone "." or ".." never steps up a folder.
QString segment(const QString& value);
// One query value.
QString queryValue(const QString& value);
// A JSON array of strings, written by the JSON writer, as one query value.
QString jsonArrayValue(const QJsonArray& array);
QString jsonArrayValue(const QStringList& values);
// A finished address text; the encodings above survive the parse.
QUrl toUrl(const QString& text);

}  // namespace PlatformUrls
