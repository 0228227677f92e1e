#include "launch/GuessLogLevel.h"

#include <QRegularExpression>

namespace {

bool containsAny(const QString& line, std::initializer_list<QLatin1StringView> tags)
{
    for (const auto& tag : tags) {
        if (line.contains(tag))
            return true;
    }
    return false;
}

}  // namespace

MessageLevel guessLogLevel(const QString& line, MessageLevel level)
{
    // The pattern is anchored at a "[", so other lines skip the match.
    if (line.startsWith(QLatin1Char('['))) {
        static const QRegularExpression header(QStringLiteral("^\\[[^\\]]+\\] \\[[^/]+/(?<level>[^\\]]+)\\]"));
        const auto match = header.match(line);
        if (match.hasMatch())
            return messageLevelFromName(match.captured(u"level").toUpper());
    }
    using L = QLatin1StringView;
    if (containsAny(line, { L("[INFO]"), L("[CONFIG]"), L("[FINE]"), L("[FINER]"), L("[FINEST]") }))
        return MessageLevel::Info;
    if (containsAny(line, { L("[SEVERE]"), L("[STDERR]") }))
        return MessageLevel::Error;
    if (line.contains(L("[WARNING]")))
        return MessageLevel::Warning;
    if (line.contains(L("[DEBUG]")))
        return MessageLevel::Debug;
    if (containsAny(line, { L("Exception: "), L("Throwable: ") }))
        return MessageLevel::Error;
    if (line.startsWith(L("Caused by: ")) || line.startsWith(L("Exception in thread")))
        return MessageLevel::Error;
    if (line.contains(L("overwriting existing")))
        return MessageLevel::Fatal;
    if (line.startsWith(QLatin1Char('\t')) || line.startsWith(QLatin1Char(' ')))
        return level;
    return MessageLevel::Unknown;
}
