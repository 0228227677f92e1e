#pragma once

#include "meta/RuntimeContext.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

enum class RuleAction : qint32 { Allow = 0, Disallow = 1, Defer = 2 };

// One entry of a library's "rules": an action, optionally limited to one system.
struct Rule {
    struct OS {
        QString name;    // system name or platform classifier
        QString version; // kept for writing back only
    };

    RuleAction action = RuleAction::Defer;
    std::optional<OS> os;

    RuleAction apply(const RuntimeContext& context) const;
};

Rule ruleFromJson(const QJsonObject& object);
QJsonObject ruleToJson(const Rule& rule);

// Release-time texts of version files ("2019-06-21T06:12:59+00:00").
QDateTime parseS3Time(const QString& text);
QString formatS3Time(const QDateTime& dateTime);
