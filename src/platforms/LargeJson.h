#pragma once

#include <QByteArray>
#include <QJsonDocument>
#include <QString>

#include <expected>

namespace PlatformJson {

// parseJsonDocument for platform replies, which are often one object holding a
// long array ("hits", "data"). Such a reply is parsed in slices on the thread
// pool and put back together; the result and any error are those of
// parseJsonDocument, which also handles every reply that is not of that shape.
std::expected<QJsonDocument, QString> parseReply(const QByteArray& bytes, const QString& label);

// Whether parseReply would read these bytes in slices (for tests).
bool readsInSlicesForTests(const QByteArray& bytes);

}  // namespace PlatformJson
