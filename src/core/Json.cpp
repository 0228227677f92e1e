/*
 * Turns bytes, files and strings into typed JSON values and back, carrying most failures as text
 * in std::expected. Reading runs in stages: FS::read, then parseJsonDocument, then a check of the
 * top-level type, and the first stage to fail ends the chain. The readers for dates, URLs, UUIDs,
 * directories and hex first go through requireString and then interpret the text, mirroring the
 * toJsonValue overloads that write those forms. Nothing is kept between calls, but directories are
 * converted relative to the process's current directory.
 */
#include "core/Json.h"

#include "core/FileSystem.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Joins label and text with nothing between them, so each text brings its own leading space or
// colon. The std::unexpected it returns converts to every std::expected<T, QString> used here,
// whatever T is.
std::unexpected<QString> fail(const QString& label, const char* text)
{
    return std::unexpected(label + QLatin1String(text));
}

}  // namespace

std::expected<QJsonDocument, QString> parseJsonDocument(const QByteArray& data, const QString& label)
{
    // Qt's retired binary JSON format starts with this tag; it is no longer readable.
    if (data.size() >= 4 && data.startsWith("qbjs")) {
        return fail(label, ": Invalid JSON. Binary JSON unsupported");
    }
    QJsonParseError error{-1, QJsonParseError::NoError};
    QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError) {
        return std::unexpected(label + QStringLiteral(": Error parsing JSON at: ") + QString::number(error.offset) +
                               QStringLiteral(" reason: ") + error.errorString());
    }
    return document;
}

// Bad syntax and a wrong top-level type give different messages: with the label "index", the text
// [1] parses well and then fails as "index is not an object".
std::expected<QJsonObject, QString> parseJsonObject(const QByteArray& data, const QString& label)
{
    auto document = parseJsonDocument(data, label);
    if (!document) {
        return std::unexpected(document.error());
    }
    return requireDocumentObject(*document, label);
}

std::expected<QJsonArray, QString> parseJsonArray(const QByteArray& data, const QString& label)
{
    auto document = parseJsonDocument(data, label);
    if (!document) {
        return std::unexpected(document.error());
    }
    return requireDocumentArray(*document, label);
}

std::expected<QJsonDocument, QString> readJsonDocumentFile(const QString& path, const QString& label)
{
    auto bytes = FS::read(path);
    if (!bytes) {
        return std::unexpected(label + QStringLiteral(": Error reading file: ") + bytes.error());
    }
    return parseJsonDocument(*bytes, label);
}

std::expected<QJsonObject, QString> readJsonObjectFile(const QString& path, const QString& label)
{
    auto document = readJsonDocumentFile(path, label);
    if (!document) {
        return std::unexpected(document.error());
    }
    return requireDocumentObject(*document, label);
}

QJsonDocument parseJsonIgnoringTrailingGarbage(const QByteArray& data, QJsonParseError* error, QString* tail)
{
    QJsonParseError localError;
    // The code below reads the error through this pointer, so it needs a target even when the
    // caller passed null.
    if (!error) {
        error = &localError;
    }
    QJsonDocument document = QJsonDocument::fromJson(data, error);
    // Covers both a clean parse and a real syntax error; in neither case is there a tail, so text
    // left in the caller's string from before is cleared.
    if (error->error != QJsonParseError::GarbageAtEnd) {
        if (tail) {
            tail->clear();
        }
        return document;
    }
    // The offset is where the extra bytes start: for {"a":1}xyz it is 7, giving a head of 7 bytes
    // and the rest "xyz". The clamp keeps it within the range that first() and sliced() require.
    const qsizetype offset = std::clamp<qsizetype>(error->offset, 0, data.size());
    const QByteArray head = data.first(offset);
    const QByteArray rest = data.sliced(offset);
    // Writes over the garbage error from the first parse, so a caller sees NoError once the head
    // alone is valid.
    document = QJsonDocument::fromJson(head, error);
    if (tail) {
        *tail = QString::fromUtf8(rest);
    }
    return document;
}

std::expected<QJsonValue, QString> requireValue(const QJsonValue& value, const QString& label)
{
    // Undefined is what Qt returns when a key is looked up and not found, so a missing key and an
    // explicit null fail alike.
    if (value.isNull() || value.isUndefined()) {
        return fail(label, " is null or undefined");
    }
    return value;
}

std::expected<QVariant, QString> requireVariant(const QJsonValue& value, const QString& label)
{
    if (value.isNull() || value.isUndefined()) {
        return fail(label, " is null or undefined");
    }
    return value.toVariant();
}

std::expected<bool, QString> requireBool(const QJsonValue& value, const QString& label)
{
    // The type is tested first because toBool() turns any other type into its default, false,
    // which would hide the mistake. The other typed readers test first for the same reason.
    if (!value.isBool()) {
        return fail(label, " is not a bool");
    }
    return value.toBool();
}

std::expected<double, QString> requireDouble(const QJsonValue& value, const QString& label)
{
    if (!value.isDouble()) {
        return fail(label, " is not a double");
    }
    return value.toDouble();
}

// JSON numbers arrive as doubles, so 3.0 is accepted as 3, 3.5 fails the fraction test, and
// 3000000000 passes that test but fails the range test, being above 2147483647.
std::expected<int, QString> requireInteger(const QJsonValue& value, const QString& label)
{
    if (!value.isDouble()) {
        return fail(label, " is not a double");
    }
    const double number = value.toDouble();
    // fmod of a NaN or an infinity is NaN, which fails this test too.
    if (std::fmod(number, 1.0) != 0.0) {
        return fail(label, " is not an integer");
    }
    // Converting a double outside the int range is undefined behaviour; refuse it instead.
    if (number < static_cast<double>(std::numeric_limits<int>::min()) ||
        number > static_cast<double>(std::numeric_limits<int>::max())) {
        return fail(label, " is out of the 32-bit integer range");
    }
    return static_cast<int>(number);
}

std::expected<QString, QString> requireString(const QJsonValue& value, const QString& label)
{
    if (!value.isString()) {
        return fail(label, " is not a string");
    }
    return value.toString();
}

std::expected<QJsonArray, QString> requireArray(const QJsonValue& value, const QString& label)
{
    if (!value.isArray()) {
        return fail(label, " is not an array");
    }
    return value.toArray();
}

std::expected<QJsonObject, QString> requireObject(const QJsonValue& value, const QString& label)
{
    if (!value.isObject()) {
        return fail(label, " is not an object");
    }
    return value.toObject();
}

std::expected<QDateTime, QString> requireDateTime(const QJsonValue& value, const QString& label)
{
    auto text = requireString(value, label);
    if (!text) {
        return std::unexpected(text.error());
    }
    // Text without a zone suffix is taken as local time; a trailing Z makes it UTC.
    QDateTime dateTime = QDateTime::fromString(*text, Qt::ISODate);
    if (!dateTime.isValid()) {
        return fail(label, " is not a ISO formatted date/time value");
    }
    return dateTime;
}

std::expected<QUrl, QString> requireUrl(const QJsonValue& value, const QString& label)
{
    auto text = requireString(value, label);
    if (!text) {
        return std::unexpected(text.error());
    }
    // An empty QUrl counts as invalid, so without this early return an empty string would fail the
    // check below instead of reading as "no URL".
    if (text->isEmpty()) {
        return QUrl();
    }
    // Strict mode refuses malformed text that the default tolerant mode would try to repair.
    QUrl url(*text, QUrl::StrictMode);
    if (!url.isValid()) {
        return fail(label, " is not a correctly formatted URL");
    }
    return url;
}

std::expected<QUuid, QString> requireUuid(const QJsonValue& value, const QString& label)
{
    auto text = requireString(value, label);
    if (!text) {
        return std::unexpected(text.error());
    }
    // Only the exact form written by toJsonValue is accepted.
    const QUuid uuid = QUuid::fromString(*text);
    // Unreadable text parses to a null UUID, whose text form then differs from the input. The
    // comparison also refuses readable variants, such as upper-case digits or missing braces.
    if (uuid.toString(QUuid::WithBraces) != *text) {
        return fail(label, " is not a valid UUID");
    }
    return uuid;
}

std::expected<QDir, QString> requireDir(const QJsonValue& value, const QString& label)
{
    auto text = requireString(value, label);
    if (!text) {
        return std::unexpected(text.error());
    }
    // A relative path is resolved against the current directory at the time of the call; an
    // absolute one stays as it is. Whether the directory exists is not checked.
    return QDir(QDir(QDir::currentPath()).absoluteFilePath(*text));
}

std::expected<QByteArray, QString> requireHexBytes(const QJsonValue& value, const QString& label)
{
    auto text = requireString(value, label);
    if (!text) {
        return std::unexpected(text.error());
    }
    const QByteArray latin1 = text->toLatin1();
    // toLatin1() replaces characters it cannot encode, so only text that survives the round trip
    // is passed on to the hex decoder.
    if (QString::fromLatin1(latin1) != *text) {
        return fail(label, " is not encodable as Latin1");
    }
    return QByteArray::fromHex(latin1);
}

std::expected<QJsonObject, QString> requireDocumentObject(const QJsonDocument& document, const QString& label)
{
    if (!document.isObject()) {
        return fail(label, " is not an object");
    }
    return document.object();
}

std::expected<QJsonArray, QString> requireDocumentArray(const QJsonDocument& document, const QString& label)
{
    if (!document.isArray()) {
        return fail(label, " is not an array");
    }
    return document.array();
}

std::expected<QStringList, QString> requireDocumentStringList(const QJsonDocument& document)
{
    const QString label = QStringLiteral("Document");
    auto array = requireDocumentArray(document, label);
    if (!array) {
        return std::unexpected(array.error());
    }
    QStringList result;
    result.reserve(array->size());
    // std::as_const selects the const iterators, which do not detach the array.
    for (const QJsonValue& element : std::as_const(*array)) {
        auto text = requireString(element, label);
        // One element of another type fails the whole list. Elements share the document's label,
        // so the message does not tell which one it was.
        if (!text) {
            return std::unexpected(text.error());
        }
        result.append(*text);
    }
    return result;
}

QString jsonKeyLabel(const QString& key, const QString& label)
{
    // replace() edits in place, hence the copy. Key "name" with label "__placeholder__ in pack"
    // gives "'name' in pack"; a label without the placeholder comes back unchanged.
    QString result = label;
    result.replace(QLatin1String(kJsonKeyPlaceholder), QLatin1Char('\'') + key + QLatin1Char('\''),
                   Qt::CaseSensitive);
    return result;
}

QByteArray toJsonBytes(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray toJsonBytes(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::expected<void, QString> writeJsonFile(const QJsonDocument& document, const QString& path)
{
    return FS::write(path, document.toJson(QJsonDocument::Indented));
}

std::expected<void, QString> writeJsonFile(const QJsonObject& object, const QString& path)
{
    return writeJsonFile(QJsonDocument(object), path);
}

std::expected<void, QString> writeJsonFile(const QJsonArray& array, const QString& path)
{
    return writeJsonFile(QJsonDocument(array), path);
}

void writeStringIfNotEmpty(QJsonObject& object, const QString& key, const QString& value)
{
    // An empty value does not remove or overwrite an entry the object already has under this key.
    if (!value.isEmpty()) {
        object.insert(key, value);
    }
}

void writeStringListIfNotEmpty(QJsonObject& object, const QString& key, const QStringList& values)
{
    if (!values.isEmpty()) {
        object.insert(key, QJsonArray::fromStringList(values));
    }
}

QJsonValue toJsonValue(const QVariant& value)
{
    return QJsonValue::fromVariant(value);
}

QJsonValue toJsonValue(const QUrl& url)
{
    // Percent-encoding everything that needs it lets the strict parsing in requireUrl accept the
    // text again.
    return url.toString(QUrl::FullyEncoded);
}

QJsonValue toJsonValue(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex());
}

QJsonValue toJsonValue(const QDateTime& dateTime)
{
    // This format holds whole seconds, so milliseconds are not written.
    return dateTime.toString(Qt::ISODate);
}

QJsonValue toJsonValue(const QUuid& uuid)
{
    // The braces are required: requireUuid compares against exactly this form.
    return uuid.toString(QUuid::WithBraces);
}

QJsonValue toJsonValue(const QDir& dir)
{
    // With /opt/app as current directory, /opt/app/mods is written as "mods". Reading it back
    // gives the same directory only while the current directory is unchanged.
    return QDir(QDir::currentPath()).relativeFilePath(dir.absolutePath());
}

QString variantMapToJsonString(const QVariantMap& map)
{
    return QString::fromUtf8(toJsonBytes(QJsonObject::fromVariantMap(map)));
}

QString stringListToJsonString(const QStringList& list)
{
    return QString::fromUtf8(toJsonBytes(QJsonArray::fromStringList(list)));
}

QVariantMap variantMapFromJsonString(const QString& text)
{
    // Bad syntax and a top level that is not an object both end as an empty map, just like the
    // text {}.
    return parseJsonObject(text.toUtf8(), QStringLiteral("Document")).value_or(QJsonObject()).toVariantMap();
}

QStringList stringListFromJsonString(const QString& text)
{
    auto document = parseJsonDocument(text.toUtf8(), QStringLiteral("Document"));
    if (!document) {
        return {};
    }
    // The list is all or nothing: ["a",1] gives an empty list, not one holding "a".
    return requireDocumentStringList(*document).value_or(QStringList());
}
