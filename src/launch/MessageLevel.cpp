/*
 * Turns text and Qt message types into log levels. Names from all text lookups end in one linear
 * search of a fixed table, where the first equal name wins and a miss gives Unknown. The two line
 * parsers cut the name out of the line, upper-case it, search, and then shorten the caller's
 * string in place.
 */
#include "launch/MessageLevel.h"

#include <array>
#include <utility>

namespace {

struct NamedLevel {
    QLatin1StringView name;
    MessageLevel level;
};

// Two levels have a second spelling: WARN equals WARNING, and CRITICAL equals ERROR.
// StandardOutput and StandardError have no entry, so no text yields them. The size is written out
// and must grow with a new row.
constexpr std::array<NamedLevel, 11> levelNames{ {
    { QLatin1StringView("UNKNOWN"), MessageLevel::Unknown },
    { QLatin1StringView("LAUNCHER"), MessageLevel::Launcher },
    { QLatin1StringView("TRACE"), MessageLevel::Trace },
    { QLatin1StringView("DEBUG"), MessageLevel::Debug },
    { QLatin1StringView("INFO"), MessageLevel::Info },
    { QLatin1StringView("MESSAGE"), MessageLevel::Message },
    { QLatin1StringView("WARNING"), MessageLevel::Warning },
    { QLatin1StringView("WARN"), MessageLevel::Warning },
    { QLatin1StringView("ERROR"), MessageLevel::Error },
    { QLatin1StringView("CRITICAL"), MessageLevel::Error },
    { QLatin1StringView("FATAL"), MessageLevel::Fatal },
} };

MessageLevel levelFromView(QStringView name)
{
    for (const auto& entry : levelNames) {
        if (name == entry.name)
            return entry.level;
    }
    return MessageLevel::Unknown;
}

}  // namespace

void registerMessageLevelType()
{
    // The static initialiser runs on the first call only, so repeated calls are harmless.
    static const int id = qRegisterMetaType<MessageLevel>("MessageLevel");
    Q_UNUSED(id);
}

MessageLevel messageLevelFromName(const QString& name)
{
    return levelFromView(name);
}

MessageLevel messageLevelFromQtMsgType(QtMsgType type)
{
    switch (type) {
        case QtDebugMsg:
            return MessageLevel::Debug;
        case QtWarningMsg:
            return MessageLevel::Warning;
        case QtCriticalMsg:
            return MessageLevel::Error;
        case QtFatalMsg:
            return MessageLevel::Fatal;
        case QtInfoMsg:
            return MessageLevel::Info;
    }
    // Reached for a value outside the enumerators above.
    return MessageLevel::Unknown;
}

MessageLevel messageLevelFromMarker(QString& line)
{
    static const QLatin1StringView open("!![");
    if (!line.startsWith(open))
        return MessageLevel::Unknown;
    const qsizetype end = line.indexOf(QLatin1StringView("]!"));
    if (end < 0)
        return MessageLevel::Unknown;
    // The first "]!" may lie inside "!![" only when the line is "!![]!...", which leaves an empty name.
    const qsizetype nameStart = open.size();
    const QString name = end > nameStart ? line.mid(nameStart, end - nameStart).toUpper() : QString();
    const MessageLevel level = levelFromView(name);
    // Drops the marker with its two closing characters: in "!![WARN]!disk low" end is 7, so nine
    // characters go and "disk low" stays.
    line.remove(0, end + 2);
    return level;
}

MessageLevel messageLevelFromLine(QString& line)
{
    qsizetype start = 0;
    while (start < line.size()) {
        const QChar c = line.at(start);
        if (!c.isDigit() && !c.isSpace() && c != QLatin1Char('.'))
            break;
        ++start;
    }
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (start >= line.size() || colon < 0)
        return MessageLevel::Unknown;
    const QString name = colon > start ? line.mid(start, colon - start).toUpper() : QString();
    const MessageLevel level = levelFromView(name);
    // For "12.5 WARN: low" start is 5 and colon 9, so eleven characters go and "low" stays. The
    // qMin covers a colon that ends the line.
    line.remove(0, qMin(line.size(), colon + 2));
    return level;
}
