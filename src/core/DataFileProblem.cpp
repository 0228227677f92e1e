/*
 * Turns read failures and JSON parse results into sentences for the player. A file is read first,
 * and only bytes that were read go on to the JSON check; an empty text means that both steps found
 * nothing wrong.
 */
#include "core/DataFileProblem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

namespace FS {

namespace {

QString sentence(const QString& text)
{
    // Keeps at(0) below from reading past the end of an empty text.
    if (text.isEmpty())
        return text;
    QString result = text.at(0).toUpper() + text.mid(1);
    if (!result.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    return result;
}

}  // namespace

QString readProblem(const DataFileError& error)
{
    // The message can carry the path, so it serves only when no cause was given.
    return sentence(error.cause.isEmpty() ? error.message : error.cause);
}

QString jsonKind(const QJsonValue& value)
{
    switch (value.type()) {
        case QJsonValue::Null:
            return QStringLiteral("null");
        case QJsonValue::Bool:
            return QStringLiteral("true or false");
        case QJsonValue::Double:
            return QStringLiteral("a number");
        case QJsonValue::String:
            return QStringLiteral("a text");
        case QJsonValue::Array:
            return QStringLiteral("a list");
        case QJsonValue::Object:
            return QStringLiteral("an object");
        case QJsonValue::Undefined:
            break;
    }
    return QStringLiteral("nothing");
}

QString jsonObjectProblem(const QByteArray& bytes)
{
    // Tested before parsing, so that an empty or blank file gets its own words instead of a parser
    // error.
    if (bytes.trimmed().isEmpty())
        return bytes.isEmpty() ? QStringLiteral("It is empty.") : QStringLiteral("It holds only blank space.");
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError) {
        // A document is an object or a list; a lone value ("null", 42) is
        // read inside one to say what it is.
        const QJsonArray wrapped = QJsonDocument::fromJson('[' + bytes + ']').array();
        // The bytes 42 become [42], one element, and are reported as a number. Broken text gives
        // an empty array and 1,2 gives two elements, so both go on to the syntax messages below.
        if (wrapped.size() == 1)
            return QStringLiteral("It holds %1 where an object belongs.").arg(jsonKind(wrapped.first()));
        // Parsing ran into the end: what was written stopped part way.
        if (error.offset >= bytes.trimmed().size())
            return QStringLiteral("It ends early, at byte %1: it looks cut short.").arg(bytes.size());
        return QStringLiteral("It is not valid JSON: %1 at byte %2.").arg(error.errorString()).arg(error.offset);
    }
    if (document.isObject())
        return {};
    return QStringLiteral("It holds a list where an object belongs.");
}

QString jsonObjectFileProblem(const QString& path, qint64 maxBytes)
{
    const auto bytes = readDataFile(path, maxBytes);
    if (!bytes)
        return readProblem(bytes.error());
    return jsonObjectProblem(*bytes);
}

}  // namespace FS
