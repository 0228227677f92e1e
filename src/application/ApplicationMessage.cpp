/*
 * Turns a message into JSON and back; parse overwrites the object it is called on.
 */
#include "application/ApplicationMessage.h"

#include "core/Json.h"

#include <QJsonObject>

QByteArray ApplicationMessage::serialize() const
{
    QJsonObject root;
    root.insert(QStringLiteral("command"), command);
    QJsonObject argsObject;
    for (auto it = args.cbegin(); it != args.cend(); ++it)
        argsObject.insert(it.key(), it.value());
    root.insert(QStringLiteral("args"), argsObject);
    return toJsonBytes(root);
}

std::expected<void, QString> ApplicationMessage::parse(const QByteArray& input)
{
    auto root = parseJsonObject(input, QStringLiteral("ApplicationMessage"));
    // Unreadable input returns before either field is touched.
    if (!root)
        return std::unexpected(root.error());

    // A missing or non-string command becomes an empty string and parsing still succeeds.
    command = root->value(QStringLiteral("command")).toString();
    // Clearing keeps arguments of an earlier parse out. A value such as the number 5 is stored as
    // an empty string.
    args.clear();
    const QJsonObject argsObject = root->value(QStringLiteral("args")).toObject();
    for (auto it = argsObject.constBegin(); it != argsObject.constEnd(); ++it)
        args.insert(it.key(), it.value().toString());
    return {};
}
