#pragma once

#include "launch/MessageLevel.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QXmlStreamReader>

#include <expected>
#include <optional>
#include <variant>

// One complete log4j XML event.
struct Log4jEvent {
    QString logger;
    MessageLevel level = MessageLevel::Info;
    QString levelName;
    QDateTime timestamp;
    QString thread;
    QString message;
};

// Output that is not part of an event. `released` marks text that was held as
// the start of an event and given up at the size cap: its level comes from
// the text itself, not from the line being read.
struct Log4jTextRun {
    QString text;
    bool released = false;
};

// Ends a reading pass while an event waits for more lines; never returned.
struct Log4jHold {
    QString text;
};

using Log4jReadItem = std::variant<Log4jEvent, Log4jTextRun, Log4jHold>;

struct Log4jReadError {
    QString message;
    QXmlStreamReader::Error code = QXmlStreamReader::NoError;
};

// Whether text starts with a "<log4j:event" tag (letter case ignored).
bool isLog4jEventStart(QStringView text);

// Turns one output stream, fed a line at a time, into complete log4j events
// and runs of plain text, holding back an event until its closing tag comes.
class Log4jEventReader {
public:
    // Held text beyond this many characters is given up as plain lines.
    static constexpr qsizetype maxHeldSize = 1024 * 1024;

    void feedLine(const QString& line);
    // Events and text runs now available; empty after an error.
    QList<Log4jReadItem> readAll();
    std::optional<Log4jReadError> lastError() const;

private:
    // Whether the buffer starts with a complete event, found in one pass of
    // the parser; when it does, sets the event (none after an error).
    enum class Scan { Incomplete, Read, Reparse };
    Scan scanEvent(std::optional<Log4jEvent>& event);
    std::optional<Log4jReadItem> readNext();
    // Reads the complete event at the start of the buffer afresh.
    std::optional<Log4jEvent> readEvent();
    // At the end tag of a complete event: fails without a message, else
    // takes the event out of the buffer.
    std::optional<Log4jEvent> finishEvent(Log4jEvent event, bool messageSeen);
    static std::expected<Log4jEvent, QString> readEventAttributes(const QXmlStreamAttributes& attributes);
    void resetXml();
    void clearError();
    void recordError();
    QList<Log4jReadItem> releaseHeldText();

    QString m_buffer;
    QString m_heldText;
    QXmlStreamReader m_xml;
    std::optional<Log4jReadError> m_error;
};
