#include "launch/Log4jEventReader.h"


namespace {

const QLatin1StringView eventName("log4j:Event");
const QLatin1StringView messageName("log4j:Message");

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

}  // namespace

bool isLog4jEventStart(QStringView text)
{
    static const QLatin1StringView start("<log4j:event");
    if (!text.startsWith(start, Qt::CaseInsensitive))
        return false;
    if (text.size() == start.size())
        return true;
    const QChar next = text.at(start.size());
    return next.isSpace() || next == QLatin1Char('>') || next == QLatin1Char('/');
}

void Log4jEventReader::feedLine(const QString& line)
{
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
    for (const QString& part : parts)
        lines.append(Log4jTextRun{ part, true });
    m_heldText.clear();
    m_buffer.clear();
    return lines;
}

void Log4jEventReader::resetXml()
{
    m_xml.clear();
    m_xml.setNamespaceProcessing(false);
    m_xml.addData(m_buffer);
}

bool Log4jEventReader::startsWithCompleteEvent()
{
    // Anything but white space ahead of the first "<" is an XML error, so
    // plain output lines skip the parser.
    qsizetype first = 0;
    while (first < m_buffer.size() && m_buffer.at(first).isSpace())
        ++first;
    if (first >= m_buffer.size() || m_buffer.at(first) != QLatin1Char('<'))
        return false;

    resetXml();
    if (!m_xml.readNextStartElement() || !isNamed(m_xml, eventName))
        return false;
    int depth = 1;
    while (true) {
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (m_xml.hasError())
                return false;
        } else if (token == QXmlStreamReader::EndElement) {
            if (--depth == 0)
                return true;
            if (m_xml.hasError())
                return false;
        } else if (token == QXmlStreamReader::EndDocument || token == QXmlStreamReader::Invalid || m_xml.hasError()) {
            return false;
        }
    }
}

std::optional<Log4jReadItem> Log4jEventReader::readNext()
{
    clearError();
    if (m_buffer.isEmpty())
        return std::nullopt;
    if (isBlank(m_buffer)) {
        Log4jTextRun run{ m_buffer };
        m_buffer.clear();
        return run;
    }

    if (startsWithCompleteEvent()) {
        std::optional<Log4jEvent> event = readEvent();
        if (!event)
            return std::nullopt;
        return *event;
    }

    if (isLog4jEventStart(m_buffer)) {
        m_heldText = m_buffer;
        return Log4jHold{ m_heldText };
    }

    qsizetype p = m_buffer.indexOf(QLatin1Char('<'));
    while (p >= 0) {
        if (isLog4jEventStart(QStringView(m_buffer).mid(p))) {
            QString leading = m_buffer.left(p);
            m_buffer.remove(0, p);
            if (!isBlank(leading))
                return Log4jTextRun{ leading };
            m_heldText = m_buffer;
            return Log4jHold{ m_heldText };
        }
        p = m_buffer.indexOf(QLatin1Char('<'), p + 1);
    }

    Log4jTextRun run{ m_buffer };
    m_buffer.clear();
    return run;
}

std::optional<Log4jEvent> Log4jEventReader::readEvent()
{
    resetXml();
    if (!m_xml.readNextStartElement() || !isNamed(m_xml, eventName))
        return std::nullopt;
    std::optional<Log4jEvent> event = readEventAttributes();
    if (!event) {
        recordError();
        return std::nullopt;
    }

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
            if (depth == 0 && isNamed(m_xml, eventName)) {
                if (!messageSeen) {
                    m_xml.raiseError(QStringLiteral("log4j:Event Missing required attribute: message"));
                    recordError();
                    return std::nullopt;
                }
                const qint64 offset = m_xml.characterOffset();
                if (offset > 0 && offset <= m_buffer.size())
                    m_buffer.remove(0, offset);
                clearError();
                return event;
            }
        } else if (token == QXmlStreamReader::EndDocument) {
            return std::nullopt;
        }
        if (m_xml.hasError())
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<Log4jEvent> Log4jEventReader::readEventAttributes()
{
    Log4jEvent event;
    const QXmlStreamAttributes attributes = m_xml.attributes();
    for (const QXmlStreamAttribute& attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        const QString value = attribute.value().trimmed().toString();
        if (name == u"logger") {
            event.logger = value;
        } else if (name == u"thread") {
            event.thread = value;
        } else if (name == u"timestamp") {
            if (value.isEmpty()) {
                m_xml.raiseError(QStringLiteral("log4j:Event Missing required attribute: timestamp"));
                return std::nullopt;
            }
            event.timestamp = QDateTime::fromMSecsSinceEpoch(value.toLongLong());
        } else if (name == u"level") {
            event.levelName = value;
            event.level = messageLevelFromName(value.toUpper());
        }
    }
    if (event.logger.isEmpty()) {
        m_xml.raiseError(QStringLiteral("log4j:Event Missing required attribute: logger"));
        return std::nullopt;
    }
    return event;
}

void Log4jEventReader::clearError()
{
    m_error.reset();
}

void Log4jEventReader::recordError()
{
    m_error = Log4jReadError{ m_xml.errorString(), m_xml.error() };
}
