#pragma once

#include <QMetaType>
#include <QString>
#include <QtGlobal>

// The level of one log line: where it came from or how severe it is. The
// numbers are stored and compared elsewhere, so their order is fixed.
enum class MessageLevel : quint8 {
    Unknown = 0,
    StandardOutput = 1,
    StandardError = 2,
    Launcher = 3,
    Trace = 4,
    Debug = 5,
    Info = 6,
    Message = 7,
    Warning = 8,
    Error = 9,
    Fatal = 10,
};
Q_DECLARE_METATYPE(MessageLevel)

// Registers the type under the name "MessageLevel" for queued signals.
void registerMessageLevelType();

// Exact, case-sensitive lookup of a level name; Unknown when none matches.
MessageLevel messageLevelFromName(const QString& name);

MessageLevel messageLevelFromQtMsgType(QtMsgType type);

// Reads and strips a leading "!![NAME]!" marker.
MessageLevel messageLevelFromMarker(QString& line);

// Reads and strips a "NAME: " prefix after leading digits, blanks and dots.
MessageLevel messageLevelFromLine(QString& line);
