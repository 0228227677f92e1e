/*
 * Decides whether a library rule applies to a runtime, and converts rules and release times to and
 * from their JSON text forms. A rule that does not match answers Defer and leaves the decision to
 * the caller.
 */
#include "meta/Rule.h"

#include <QJsonValue>

#include <cstdlib>

RuleAction Rule::apply(const RuntimeContext& context) const
{
    if (!os)
        return action;
    if (os->name == platformClassifier(context))
        return action;
    // With "amd64" on Linux a rule for plain "linux" matches here; with "aarch64" only
    // "linux-arm64" does, through the check above.
    if (isLegacyArchitecture(context) && os->name == context.system)
        return action;
    return RuleAction::Defer;
}

Rule ruleFromJson(const QJsonObject& object)
{
    Rule rule;
    // A missing or unknown action leaves the default, Defer, which ruleToJson writes back as no
    // action.
    const QJsonValue action = object.value(u"action");
    if (action.isString()) {
        if (action.toString() == u"allow")
            rule.action = RuleAction::Allow;
        else if (action.toString() == u"disallow")
            rule.action = RuleAction::Disallow;
    }
    const QJsonValue os = object.value(u"os");
    if (os.isObject()) {
        const QJsonObject osObject = os.toObject();
        const QString name = osObject.value(u"name").toString();
        if (!name.isEmpty())
            rule.os = Rule::OS{name, osObject.value(u"version").toString()};
    }
    return rule;
}

QJsonObject ruleToJson(const Rule& rule)
{
    QJsonObject out;
    if (rule.action == RuleAction::Allow)
        out.insert(u"action", QStringLiteral("allow"));
    else if (rule.action == RuleAction::Disallow)
        out.insert(u"action", QStringLiteral("disallow"));
    if (rule.os) {
        QJsonObject os;
        os.insert(u"name", rule.os->name);
        if (!rule.os->version.isEmpty())
            os.insert(u"version", rule.os->version);
        out.insert(u"os", os);
    }
    return out;
}

QDateTime parseS3Time(const QString& text)
{
    return QDateTime::fromString(text, Qt::ISODate);
}

QString formatS3Time(const QDateTime& dateTime)
{
    const int offset = dateTime.offsetFromUtc();
    QString out = dateTime.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss"));
    out += offset < 0 ? u'-' : u'+';
    // The sign is already written, so the size alone is split: an offset of -12600 seconds gives
    // 210 minutes and ends the text in "-03:30".
    const int minutes = std::abs(offset) / 60;
    out += QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
    return out;
}
