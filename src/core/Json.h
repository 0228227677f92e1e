#pragma once

// Reading and writing JSON with readable errors. Every failure text starts with
// the caller's label (naming the offending value) followed directly by a fixed
// text such as " is not a string". Nothing here throws or logs.

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QVariantMap>

#include <expected>
#include <type_traits>

// Parsing bytes and files

std::expected<QJsonDocument, QString> parseJsonDocument(const QByteArray& data, const QString& label);
std::expected<QJsonObject, QString> parseJsonObject(const QByteArray& data, const QString& label);
std::expected<QJsonArray, QString> parseJsonArray(const QByteArray& data, const QString& label);
std::expected<QJsonDocument, QString> readJsonDocumentFile(const QString& path, const QString& label);
std::expected<QJsonObject, QString> readJsonObjectFile(const QString& path, const QString& label);

// Accepts a JSON value followed by extra bytes: the value is parsed again without
// them. `error` (may be null) reports the last parse; `tail` (may be null) gets the
// ignored bytes decoded as UTF-8. Returns a null document on failure.
QJsonDocument parseJsonIgnoringTrailingGarbage(const QByteArray& data, QJsonParseError* error, QString* tail = nullptr);

// Typed access to a value

std::expected<QJsonValue, QString> requireValue(const QJsonValue& value, const QString& label);
std::expected<QVariant, QString> requireVariant(const QJsonValue& value, const QString& label);
std::expected<bool, QString> requireBool(const QJsonValue& value, const QString& label);
std::expected<double, QString> requireDouble(const QJsonValue& value, const QString& label);
std::expected<int, QString> requireInteger(const QJsonValue& value, const QString& label);
std::expected<QString, QString> requireString(const QJsonValue& value, const QString& label);
std::expected<QJsonArray, QString> requireArray(const QJsonValue& value, const QString& label);
std::expected<QJsonObject, QString> requireObject(const QJsonValue& value, const QString& label);
std::expected<QDateTime, QString> requireDateTime(const QJsonValue& value, const QString& label);
std::expected<QUrl, QString> requireUrl(const QJsonValue& value, const QString& label);
std::expected<QUuid, QString> requireUuid(const QJsonValue& value, const QString& label);
std::expected<QDir, QString> requireDir(const QJsonValue& value, const QString& label);
std::expected<QByteArray, QString> requireHexBytes(const QJsonValue& value, const QString& label);

// Typed access to a document

std::expected<QJsonObject, QString> requireDocumentObject(const QJsonDocument& document, const QString& label);
std::expected<QJsonArray, QString> requireDocumentArray(const QJsonDocument& document, const QString& label);
// Always labelled "Document".
std::expected<QStringList, QString> requireDocumentStringList(const QJsonDocument& document);

// Typed access to a key of an object. Every "__placeholder__" in the label is
// replaced by the key in single quotes, so the default label names the key.

inline constexpr auto kJsonKeyPlaceholder = "__placeholder__";

// The label with the placeholder replaced by the quoted key.
QString jsonKeyLabel(const QString& key, const QString& label);

template <typename T>
std::expected<T, QString> requireKey(const QJsonObject& parent, const QString& key,
                                     const QString& label = QString::fromLatin1(kJsonKeyPlaceholder))
{
    const auto found = parent.constFind(key);
    if (found == parent.constEnd()) {
        return std::unexpected(jsonKeyLabel(key, label) + QStringLiteral(" is missing from its parent object"));
    }
    const QJsonValue value = *found;
    const auto read = [&value](const QString& keyLabel) -> std::expected<T, QString> {
        if constexpr (std::is_same_v<T, bool>) {
            return requireBool(value, keyLabel);
        } else if constexpr (std::is_same_v<T, int>) {
            return requireInteger(value, keyLabel);
        } else if constexpr (std::is_same_v<T, QString>) {
            return requireString(value, keyLabel);
        } else if constexpr (std::is_same_v<T, QJsonArray>) {
            return requireArray(value, keyLabel);
        } else if constexpr (std::is_same_v<T, QJsonObject>) {
            return requireObject(value, keyLabel);
        } else {
            static_assert(!sizeof(T), "requireKey has no reader for this type");
        }
    };
    // Readers of thousands of records call this for every key: the label is
    // made only for a failure's message.
    auto result = read(QString());
    if (!result) {
        return read(jsonKeyLabel(key, label));
    }
    return result;
}

// A value that is not an array reads as an empty list; the first element that is
// not an object fails the whole call.
template <typename T>
std::expected<QList<T>, QString> requireKeyList(const QJsonObject& parent, const QString& key,
                                                const QString& label = QString::fromLatin1(kJsonKeyPlaceholder))
{
    static_assert(std::is_same_v<T, QJsonObject>, "requireKeyList reads lists of objects only");
    const QString keyLabel = jsonKeyLabel(key, label);
    if (!parent.contains(key)) {
        return std::unexpected(keyLabel + QStringLiteral(" is missing from its parent object"));
    }
    const QJsonArray array = parent.value(key).toArray();
    QList<T> result;
    result.reserve(array.size());
    for (const QJsonValue& element : array) {
        auto object = requireObject(element, keyLabel);
        if (!object) {
            return std::unexpected(object.error());
        }
        result.append(*object);
    }
    return result;
}

// Writing

QByteArray toJsonBytes(const QJsonObject& object);
QByteArray toJsonBytes(const QJsonArray& array);

// Indented JSON, written atomically; the file writer's error text is returned unchanged.
std::expected<void, QString> writeJsonFile(const QJsonDocument& document, const QString& path);
std::expected<void, QString> writeJsonFile(const QJsonObject& object, const QString& path);
std::expected<void, QString> writeJsonFile(const QJsonArray& array, const QString& path);

void writeStringIfNotEmpty(QJsonObject& object, const QString& key, const QString& value);
void writeStringListIfNotEmpty(QJsonObject& object, const QString& key, const QStringList& values);

// Converters to JSON values, each read back by its require* counterpart

QJsonValue toJsonValue(const QVariant& value);
QJsonValue toJsonValue(const QUrl& url);
QJsonValue toJsonValue(const QByteArray& bytes);
QJsonValue toJsonValue(const QDateTime& dateTime);
QJsonValue toJsonValue(const QUuid& uuid);
QJsonValue toJsonValue(const QDir& dir);

// JSON held in a string (settings values); failures give empty results silently

QString variantMapToJsonString(const QVariantMap& map);
QString stringListToJsonString(const QStringList& list);
QVariantMap variantMapFromJsonString(const QString& text);
QStringList stringListFromJsonString(const QString& text);
