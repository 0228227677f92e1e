/*
 * Picks log4j XML events out of output lines and gives the rest back as plain text. feedLine()
 * adds to m_buffer, and readAll() calls readNext() until nothing is left or the rest has to wait.
 * readNext() tries the hand-written scanner first and the XML parser after it. An event whose end
 * has not come is kept in m_heldText and tried again with the next line joined on. m_error is
 * cleared at the start of the next read, so lastError() has to be asked right after readAll().
 */
#include "launch/Log4jEventReader.h"


namespace {

const QLatin1StringView eventName("log4j:Event");
const QLatin1StringView messageName("log4j:Message");

// Compares the name with its prefix as written, ignoring case, so log4j:event matches too.
bool isNamed(const QXmlStreamReader& xml, QLatin1StringView name)
{
    return xml.qualifiedName().compare(name, Qt::CaseInsensitive) == 0;
}

bool isBlank(QStringView text)
{
    for (const QChar c : text) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Characters that XML takes as they are in text and attribute values (no
// line end it would normalise, nothing it refuses).
bool isPlainChar(char16_t c)
{
    // Carriage returns and surrogates are left out, so an event with a character stored as a
    // surrogate pair goes to the parser.
    return c == u'\t' || c == u'\n' || (c >= 0x20 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD);
}

// Narrower than what XML allows in names; a name with other letters makes the scanner give up, and
// the parser then reads it.
bool isAsciiNameChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_' || c == u'-' ||
           c == u'.';
}

// The usual shape of an event, as the game writes it: the tag with
// double-quoted attributes, one message of plain text or of one CDATA
// section, blanks between them, and nothing XML would decode, normalise or
// refuse. Reading it by hand gives what the parser gives; anything else is
// left to the parser.
struct SimpleEvent {
    QXmlStreamAttributes attributes;
    QString message;
    // Counts from the start of the scanned text, leading blanks included, to the end of the
    // closing tag. readNext() cuts this many characters off the buffer.
    qsizetype length = 0;
};

// Good for one read(), since m_pos only starts at 0 once. It works on a view, so the text must
// stay unchanged while it reads; the results are copies, which lets the caller trim the buffer
// afterwards.
class SimpleEventScanner {
public:
    explicit SimpleEventScanner(QStringView text) : m_text(text) {}

    // Giving up is no error: an empty result says only that the parser has to look, whether the
    // event is unusual, broken or not yet complete.
    std::optional<SimpleEvent> read()
    {
        SimpleEvent event;
        skipBlanks();
        if (at(m_pos) != u'<')
            return std::nullopt;
        ++m_pos;
        const QStringView tag = name(true);
        if (tag.compare(eventName, Qt::CaseInsensitive) != 0 || !readAttributes(event.attributes))
            return std::nullopt;
        bool messageSeen = false;
        while (true) {
            skipBlanks();
            // Tested before looking for a message, so an event without one leaves the loop and is
            // turned down below. The parser then reports what is missing.
            if (endTag(tag))
                break;
            if (messageSeen || at(m_pos) != u'<')
                return std::nullopt;
            ++m_pos;
            const QStringView messageTag = name(true);
            // The tag must close right after its name, so a message with attributes is left to the
            // parser.
            if (messageTag.compare(messageName, Qt::CaseInsensitive) != 0 || at(m_pos) != u'>')
                return std::nullopt;
            ++m_pos;
            std::optional<QString> message = startsAt(u"<![CDATA[") ? cdata() : plainText();
            if (!message || !endTag(messageTag))
                return std::nullopt;
            event.message = std::move(*message);
            messageSeen = true;
        }
        if (!messageSeen)
            return std::nullopt;
        event.length = m_pos;
        return event;
    }

private:
    // Past the end this gives a null character, which matches nothing the scanner looks for, so
    // looking ahead needs no bounds test.
    char16_t at(qsizetype pos) const { return pos < m_text.size() ? m_text[pos].unicode() : u'\0'; }

    bool startsAt(QStringView what) const
    {
        return m_pos + what.size() <= m_text.size() && m_text.sliced(m_pos, what.size()) == what;
    }

    void skipBlanks()
    {
        while (at(m_pos) == u' ' || at(m_pos) == u'\t' || at(m_pos) == u'\n')
            ++m_pos;
    }

    QStringView name(bool colon)
    {
        const qsizetype start = m_pos;
        while (isAsciiNameChar(at(m_pos)) || (colon && at(m_pos) == u':'))
            ++m_pos;
        return m_text.sliced(start, m_pos - start);
    }

    // The closing tag must repeat the opening one exactly, case included, as XML demands. On a
    // mismatch m_pos is back where it was, so the caller can try something else there.
    bool endTag(QStringView tag)
    {
        if (at(m_pos) != u'<' || at(m_pos + 1) != u'/')
            return false;
        m_pos += 2;
        if (!startsAt(tag) || at(m_pos + tag.size()) != u'>') {
            m_pos -= 2;
            return false;
        }
        m_pos += tag.size() + 1;
        return true;
    }

    bool readAttributes(QXmlStreamAttributes& attributes)
    {
        while (true) {
            if (at(m_pos) == u'>') {
                ++m_pos;
                return true;
            }
            if (at(m_pos) != u' ')
                return false;
            while (at(m_pos) == u' ')
                ++m_pos;
            // Blanks may stand before the closing bracket; the top of the loop then ends the tag.
            if (at(m_pos) == u'>')
                continue;
            const char16_t first = at(m_pos);
            const QStringView key = name(false);
            // Names starting "xml" are reserved and may declare namespaces.
            if (key.isEmpty() || first == u'-' || first == u'.' || (first >= u'0' && first <= u'9') ||
                key.startsWith(u"xml", Qt::CaseInsensitive) || at(m_pos) != u'=' || at(m_pos + 1) != u'"')
                return false;
            m_pos += 2;
            const qsizetype start = m_pos;
            while (at(m_pos) != u'"') {
                const char16_t c = at(m_pos);
                // isPlainChar() lets tabs and newlines through, but XML turns them into spaces in
                // attribute values, so they are refused here. The size test stops at a value whose
                // closing quote has not arrived.
                if (m_pos >= m_text.size() || c == u'<' || c == u'&' || c == u'\t' || c == u'\n' || !isPlainChar(c))
                    return false;
                ++m_pos;
            }
            // XML forbids the same attribute twice, so the parser gets to report it.
            for (const QXmlStreamAttribute& seen : std::as_const(attributes)) {
                if (seen.qualifiedName() == key)
                    return false;
            }
            attributes.append(key.toString(), m_text.sliced(start, m_pos - start).toString());
            ++m_pos;
        }
    }

    std::optional<QString> cdata()
    {
        // Skips the nine characters of the opening mark that read() has matched. With the mark at
        // 100 and the text "abc", start is 109, end is 112 and m_pos moves on to 115.
        const qsizetype start = m_pos + 9;
        const qsizetype end = m_text.indexOf(u"]]>", start);
        if (end < 0)
            return std::nullopt;
        for (qsizetype i = start; i < end; ++i) {
            if (!isPlainChar(m_text[i].unicode()))
                return std::nullopt;
        }
        m_pos = end + 3;
        return m_text.sliced(start, end - start).toString();
    }

    // An empty message gives an empty string, not a refusal. Text that runs to the end of the
    // buffer is returned too, and the missing end tag then makes read() give up.
    std::optional<QString> plainText()
    {
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && m_text[m_pos] != u'<') {
            const char16_t c = m_text[m_pos].unicode();
            if (c == u'&' || !isPlainChar(c))
                return std::nullopt;
            // "]]>" may not stand in text.
            if (c == u'>' && m_pos - start >= 2 && m_text[m_pos - 1] == u']' && m_text[m_pos - 2] == u']')
                return std::nullopt;
            ++m_pos;
        }
        return m_text.sliced(start, m_pos - start).toString();
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

}  // namespace

bool isLog4jEventStart(QStringView text)
{
    static const QLatin1StringView start("<log4j:event");
    if (!text.startsWith(start, Qt::CaseInsensitive))
        return false;
    // Text that stops right after the name counts as a start, since the rest may come with the
    // next line. A longer name, such as log4j:events, does not.
    if (text.size() == start.size())
        return true;
    const QChar next = text.at(start.size());
    return next.isSpace() || next == QLatin1Char('>') || next == QLatin1Char('/');
}

void Log4jEventReader::feedLine(const QString& line)
{
    // The held text is also still in m_buffer, so the buffer is rebuilt from it, not added to. The
    // newline restores the line break between the held text and the new line.
    if (!m_heldText.isEmpty()) {
        m_buffer = m_heldText + QLatin1Char('\n');
        m_heldText.clear();
    }
    m_buffer += line;
}

QList<Log4jReadItem> Log4jEventReader::readAll()
{
    QList<Log4jReadItem> items;
    while (true) {
        std::optional<Log4jReadItem> item = readNext();
        if (m_error) {
            // The failed event is not retried with every later line: the
            // caller shows the raw line, and reading starts afresh.
            m_buffer.clear();
            m_heldText.clear();
            return {};
        }
        if (!item)
            return items;
        if (std::holds_alternative<Log4jHold>(*item)) {
            // Held text is scanned again with each new line, so an event that never ends would
            // cost more and more. Past the limit it is given up and returned as plain lines.
            if (m_heldText.size() > maxHeldSize)
                items.append(releaseHeldText());
            return items;
        }
        items.append(std::move(*item));
    }
}

std::optional<Log4jReadError> Log4jEventReader::lastError() const
{
    return m_error;
}

QList<Log4jReadItem> Log4jEventReader::releaseHeldText()
{
    QList<Log4jReadItem> lines;
    const QStringList parts = m_heldText.split(QLatin1Char('\n'));
    // Marked as released, which tells LaunchTask to guess the level from the text itself. Held
    // text of three lines gives three runs.
    for (const QString& part : parts)
        lines.append(Log4jTextRun{ part, true });
    m_heldText.clear();
    m_buffer.clear();
    return lines;
}

// Parsing starts over from the whole buffer each time, and no parser state is carried from line to
// line. Namespace processing is off because the log4j prefix may come undeclared, which would
// otherwise be an error.
void Log4jEventReader::resetXml()
{
    m_xml.clear();
    m_xml.setNamespaceProcessing(false);
    m_xml.addData(m_buffer);
}

// Incomplete leaves the buffer alone and lets readNext() decide between holding it and plain text.
// Read with no event means that an error was recorded.
Log4jEventReader::Scan Log4jEventReader::scanEvent(std::optional<Log4jEvent>& event)
{
    // Anything but white space ahead of the first "<" is an XML error, so
    // plain output lines skip the parser.
    qsizetype first = 0;
    while (first < m_buffer.size() && m_buffer.at(first).isSpace())
        ++first;
    if (first >= m_buffer.size() || m_buffer.at(first) != QLatin1Char('<'))
        return Scan::Incomplete;

    // One pass both finds where the event ends and reads it: the parser is
    // most of the cost of an event line.
    resetXml();
    if (!m_xml.readNextStartElement() || !isNamed(m_xml, eventName))
        return Scan::Incomplete;
    // A bad attribute is only remembered here and reported at the end tag, so an event that is
    // still arriving is held first.
    std::expected<Log4jEvent, QString> read = readEventAttributes(m_xml.attributes());
    // Counts open elements, the event included: a message takes it to 2 and back to 1, and the
    // event's own end tag to 0.
    int depth = 1;
    bool inMessage = false;
    bool messageSeen = false;
    QString text;
    while (true) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (m_xml.hasError())
                return Scan::Incomplete;
            if (isNamed(m_xml, messageName)) {
                // A message inside a message ends the text at its own end
                // tag; readEvent() keeps that case.
                if (inMessage)
                    return Scan::Reparse;
                inMessage = true;
                text.clear();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (--depth == 0)
                break;
            if (m_xml.hasError())
                return Scan::Incomplete;
            if (inMessage && isNamed(m_xml, messageName)) {
                inMessage = false;
                messageSeen = true;
                // With several messages one after the other, the last one wins.
                if (read)
                    read->message = text;
            }
        } else if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid || m_xml.hasError()) {
            // Running out of input looks like an XML error to the parser, so errors here are taken
            // as an event not yet complete and are not recorded.
            return Scan::Incomplete;
        } else if (inMessage && token == QXmlStreamReader::Characters) {
            // Text may come in several pieces, for instance around a CDATA section.
            text += m_xml.text();
        }
    }

    if (!read) {
        // Raised on the parser so that recordError() finds text and code in one place.
        m_xml.raiseError(read.error());
        recordError();
        return Scan::Read;
    }
    event = finishEvent(std::move(*read), messageSeen);
    return Scan::Read;
}

std::optional<Log4jEvent> Log4jEventReader::finishEvent(Log4jEvent event, bool messageSeen)
{
    if (!messageSeen) {
        m_xml.raiseError(QStringLiteral("log4j:Event Missing required attribute: message"));
        recordError();
        return std::nullopt;
    }
    // Characters read up to the end of the closing tag, so this must run while the parser still
    // stands there. If the event takes 300 of 320 characters, the last 20 stay for the next
    // readNext().
    const qint64 offset = m_xml.characterOffset();
    if (offset > 0 && offset <= m_buffer.size())
        m_buffer.remove(0, offset);
    clearError();
    return event;
}

std::optional<Log4jReadItem> Log4jEventReader::readNext()
{
    clearError();
    if (m_buffer.isEmpty())
        return std::nullopt;
    // Neither the scanner nor the parser could find an event here, so blank text is passed on as
    // it is.
    if (isBlank(m_buffer)) {
        Log4jTextRun run{ m_buffer };
        m_buffer.clear();
        return run;
    }

    if (std::optional<SimpleEvent> simple = SimpleEventScanner(m_buffer).read()) {
        // An attribute error is left to the parser, which reports it.
        if (std::expected<Log4jEvent, QString> read = readEventAttributes(simple->attributes)) {
            read->message = std::move(simple->message);
            m_buffer.remove(0, simple->length);
            return std::move(*read);
        }
    }

    std::optional<Log4jEvent> event;
    switch (scanEvent(event)) {
        case Scan::Reparse:
            event = readEvent();
            [[fallthrough]];
        case Scan::Read:
            if (!event)
                return std::nullopt;
            return std::move(*event);
        case Scan::Incomplete:
            break;
    }

    if (isLog4jEventStart(m_buffer)) {
        // m_buffer keeps the same text until feedLine() rebuilds it or releaseHeldText() clears
        // it.
        m_heldText = m_buffer;
        return Log4jHold{ m_heldText };
    }

    qsizetype p = m_buffer.indexOf(QLatin1Char('<'));
    while (p >= 0) {
        if (isLog4jEventStart(QStringView(m_buffer).mid(p))) {
            QString leading = m_buffer.left(p);
            m_buffer.remove(0, p);
            // For "ab" ahead of an event, p is 2: "ab" is returned now, and the next call starts
            // at the event. With only blanks ahead the event has been tried already, so it is held
            // at once.
            if (!isBlank(leading))
                return Log4jTextRun{ leading };
            m_heldText = m_buffer;
            return Log4jHold{ m_heldText };
        }
        p = m_buffer.indexOf(QLatin1Char('<'), p + 1);
    }

    // No event starts anywhere in the buffer, so all of it is text, other markup included.
    Log4jTextRun run{ m_buffer };
    m_buffer.clear();
    return run;
}

std::optional<Log4jEvent> Log4jEventReader::readEvent()
{
    resetXml();
    if (!m_xml.readNextStartElement() || !isNamed(m_xml, eventName))
        return std::nullopt;
    std::expected<Log4jEvent, QString> read = readEventAttributes(m_xml.attributes());
    // Unlike scanEvent(), this reports a bad attribute before looking for the event's end.
    if (!read) {
        m_xml.raiseError(read.error());
        recordError();
        return std::nullopt;
    }
    std::optional<Log4jEvent> event = std::move(*read);

    int depth = 1;
    bool messageSeen = false;
    while (!m_xml.atEnd()) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement && isNamed(m_xml, messageName)) {
            QString text;
            while (true) {
                const auto inner = m_xml.readNext();
                if (inner == QXmlStreamReader::Characters) {
                    text += m_xml.text();
                } else if (inner == QXmlStreamReader::EndElement && isNamed(m_xml, messageName)) {
                    event->message = text;
                    messageSeen = true;
                    break;
                } else if (inner == QXmlStreamReader::EndDocument) {
                    return std::nullopt;
                }
                if (m_xml.hasError())
                    return std::nullopt;
            }
        } else if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            if (depth == 0 && isNamed(m_xml, eventName))
                return finishEvent(std::move(*event), messageSeen);
        } else if (token == QXmlStreamReader::EndDocument) {
            return std::nullopt;
        }
        if (m_xml.hasError())
            return std::nullopt;
    }
    return std::nullopt;
}

// Serves the scanner and the parser alike, so an event passes the same checks either way.
// Attribute names must match in case, unlike the tags, and unknown ones are skipped.
std::expected<Log4jEvent, QString> Log4jEventReader::readEventAttributes(const QXmlStreamAttributes& attributes)
{
    Log4jEvent event;
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        const QString value = attribute.value().trimmed().toString();
        if (name == u"logger") {
            event.logger = value;
        } else if (name == u"thread") {
            event.thread = value;
        } else if (name == u"timestamp") {
            if (value.isEmpty())
                return std::unexpected(QStringLiteral("log4j:Event Missing required attribute: timestamp"));
            // The value counts milliseconds, so 1500 is one and a half seconds after the epoch.
            event.timestamp = QDateTime::fromMSecsSinceEpoch(value.toLongLong());
        } else if (name == u"level") {
            event.levelName = value;
            // Only the lookup uses upper case; levelName keeps the spelling of the event for
            // display.
            event.level = messageLevelFromName(value.toUpper());
        }
    }
    // Values are trimmed first, so a logger of blanks counts as missing too.
    if (event.logger.isEmpty())
        return std::unexpected(QStringLiteral("log4j:Event Missing required attribute: logger"));
    return event;
}

void Log4jEventReader::clearError()
{
    m_error.reset();
}

void Log4jEventReader::recordError()
{
    // Copies text and code out of the parser, because the next resetXml() clears them there.
    m_error = Log4jReadError{ m_xml.errorString(), m_xml.error() };
}
