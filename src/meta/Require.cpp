/*
 * Converts dependency arrays and the format number between metadata JSON and the types in
 * Require.h. Reading reports a malformed value as an error text, and writing leaves out empty
 * values, which reading then takes as absent.
 */
#include "meta/Require.h"

#include "core/Json.h"

#include <QJsonArray>

namespace Meta {

std::expected<int, QString> parseFormatVersion(const QJsonObject& obj, bool required)
{
    if (!obj.contains(u"formatVersion")) {
        if (required)
            return std::unexpected(QStringLiteral("format version is missing"));
        return 1;
    }
    const QJsonValue value = obj.value(u"formatVersion");
    if (!value.isDouble())
        return std::unexpected(QStringLiteral("format version is not a number"));
    // The cast turns a negative number into a huge one, so a single comparison rejects -1 as well
    // as 2.
    if (static_cast<unsigned>(value.toInt()) < 2u)
        return 1;
    return std::unexpected(QStringLiteral("format version is not supported"));
}

// A missing key counts as success and adds nothing. On an error, entries read before the bad one
// stay in out.
std::expected<void, QString> parseRequires(const QJsonObject& obj, RequireSet* out, const QString& key)
{
    if (!obj.contains(key))
        return {};
    auto array = requireKey<QJsonArray>(obj, key);
    if (!array)
        return std::unexpected(array.error());
    for (const QJsonValue& element : *array) {
        auto object = requireObject(element, QStringLiteral("Value"));
        if (!object)
            return std::unexpected(object.error());
        auto uid = requireKey<QString>(*object, QStringLiteral("uid"));
        if (!uid)
            return std::unexpected(uid.error());
        Require require;
        require.uid = *uid;
        // A missing or non-string value becomes an empty string, so only the uid is mandatory.
        require.equalsVersion = object->value(u"equals").toString();
        require.suggests = object->value(u"suggests").toString();
        out->insert(require);
    }
    return {};
}

void serializeRequires(QJsonObject& obj, const RequireSet* set, const QString& key)
{
    // Null and empty sets write no key at all, not an empty array.
    if (!set || set->empty())
        return;
    QJsonArray array;
    for (const Require& require : *set) {
        QJsonObject entry;
        entry.insert(u"uid", require.uid);
        if (!require.equalsVersion.isEmpty())
            entry.insert(u"equals", require.equalsVersion);
        if (!require.suggests.isEmpty())
            entry.insert(u"suggests", require.suggests);
        array.append(entry);
    }
    obj.insert(key, array);
}

void serializeFormatVersion(QJsonObject& obj, int version)
{
    obj.insert(u"formatVersion", version);
}

} // namespace Meta
