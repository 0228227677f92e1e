#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

#include <expected>

// One request from a later start to the running copy: compact JSON with the
// keys "command" and "args" (an object of strings).
struct ApplicationMessage {
    QString command;
    QHash<QString, QString> args;

    QByteArray serialize() const;
    std::expected<void, QString> parse(const QByteArray& input);
};
