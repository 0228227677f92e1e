/*
 * Tries its rules in a fixed order and takes the first that fits, so the order decides: a line
 * with both "[INFO]" and "Exception: " is Info.
 */
#include "launch/GuessLogLevel.h"

#include "launch/FindText.h"

#include <QRegularExpression>

namespace {

bool containsAny(const QString& line, std::initializer_list<QStringView> tags)
{
    for (const auto& tag : tags) {
        if (containsText(line, tag))
            return true;
    }
    return false;
}

}  // namespace

MessageLevel guessLogLevel(const QString& line, MessageLevel level)
{
    // The pattern is anchored at a "[", so other lines skip the match.
    if (line.startsWith(QLatin1Char('['))) {
        // For "[12:34:56] [Render thread/WARN] text" the group level captures "WARN". A matching
        // header settles the level, whatever the rest of the line says.
        static const QRegularExpression header(QStringLiteral("^\\[[^\\]]+\\] \\[[^/]+/(?<level>[^\\]]+)\\]"));
        const auto match = header.match(line);
        if (match.hasMatch())
            return messageLevelFromName(match.captured(u"level").toUpper());
    }
    // The tags in brackets are only looked for in lines that have a "[".
    if (line.contains(QLatin1Char('['))) {
        if (containsAny(line, { u"[INFO]", u"[CONFIG]", u"[FINE]", u"[FINER]", u"[FINEST]" }))
            return MessageLevel::Info;
        if (containsAny(line, { u"[SEVERE]", u"[STDERR]" }))
            return MessageLevel::Error;
        if (containsText(line, u"[WARNING]"))
            return MessageLevel::Warning;
        if (containsText(line, u"[DEBUG]"))
            return MessageLevel::Debug;
    }
    if (containsAny(line, { u"Exception: ", u"Throwable: " }))
        return MessageLevel::Error;
    // These count only at the start of the line; elsewhere they are ordinary text.
    if (line.startsWith(u"Caused by: ") || line.startsWith(u"Exception in thread"))
        return MessageLevel::Error;
    if (containsText(line, u"overwriting existing"))
        return MessageLevel::Fatal;
    // Stack trace lines such as "\tat ..." keep the level of the line before. Tested last, so an
    // indented line with a mark of its own gets that level instead.
    if (line.startsWith(QLatin1Char('\t')) || line.startsWith(QLatin1Char(' ')))
        return level;
    return MessageLevel::Unknown;
}
