/*
 * Turns HTTP date text into UTC times, and a Retry-After header into seconds to wait.
 * parseHttpDate matches the two comma forms with one pattern, then asctime, then leaves the rest
 * to Qt's RFC 2822 parser. retryAfterSeconds reads a plain number first and only then tries a
 * date, measured against Clock.
 */
#include "net/HttpDate.h"

#include "core/Clock.h"

#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimeZone>

namespace Net {

namespace {
int monthNumber(const QString& name)
{
    static const QStringList months = { "jan", "feb", "mar", "apr", "may", "jun",
                                        "jul", "aug", "sep", "oct", "nov", "dec" };
    // An unknown name gives indexOf -1 and so 0, which callers test for; "Nov" is at index 10 and
    // gives 11.
    return int(months.indexOf(name.left(3).toLower())) + 1;
}

std::optional<QDateTime> make(int year, int month, int day, int h, int m, int s)
{
    const QDate date(year, month, day);
    const QTime time(h, m, s);
    // The patterns check only the digit count, so 31 Feb or hour 25 is refused here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}
}  // namespace

std::optional<QDateTime> parseHttpDate(const QByteArray& raw)
{
    const QString text = QString::fromLatin1(raw).simplified();
    if (text.isEmpty())
        return std::nullopt;

    // IMF-fixdate and RFC 850: "<day>, DD Mon YYYY HH:MM:SS GMT" / "<day>, DD-Mon-YY HH:MM:SS GMT"
    static const QRegularExpression fixdate(QStringLiteral(
        R"(^(?:[A-Za-z]+, ?)?(\d{1,2})[ -]([A-Za-z]{3})[ -](\d{2}|\d{4}) (\d{2}):(\d{2}):(\d{2}) (?:GMT|UTC|UT|\+0000|Z)$)"));
    if (const auto m = fixdate.match(text); m.hasMatch()) {
        int year = m.captured(3).toInt();
        // Two-digit years pivot at 70: 94 becomes 1994 and 69 becomes 2069.
        if (m.captured(3).size() == 2)
            year += year < 70 ? 2000 : 1900;
        const int month = monthNumber(m.captured(2));
        if (month == 0)
            return std::nullopt;
        return make(year, month, m.captured(1).toInt(), m.captured(4).toInt(), m.captured(5).toInt(),
                    m.captured(6).toInt());
    }
    // asctime: "Sun Nov 6 08:49:37 1994" (spaces already collapsed)
    static const QRegularExpression asctime(
        QStringLiteral(R"(^[A-Za-z]{3} ([A-Za-z]{3}) (\d{1,2}) (\d{2}):(\d{2}):(\d{2}) (\d{4})$)"));
    if (const auto m = asctime.match(text); m.hasMatch()) {
        const int month = monthNumber(m.captured(1));
        if (month == 0)
            return std::nullopt;
        return make(m.captured(6).toInt(), month, m.captured(2).toInt(), m.captured(3).toInt(),
                    m.captured(4).toInt(), m.captured(5).toInt());
    }
    // Anything else in RFC 2822 form, e.g. with a numeric zone.
    const QDateTime dt = QDateTime::fromString(text, Qt::RFC2822Date);
    if (dt.isValid())
        return dt.toUTC();
    return std::nullopt;
}

std::optional<qint64> retryAfterSeconds(const QNetworkReply& reply)
{
    if (!reply.hasRawHeader("Retry-After"))
        return std::nullopt;
    const QByteArray value = reply.rawHeader("Retry-After").trimmed();
    bool isNumber = false;
    const qint64 seconds = value.toLongLong(&isNumber, 10);
    // "120" gives 120, "0" gives 0 and "-5" gives none; a number too big for qint64 is not a
    // number here and goes on to the date parser.
    if (isNumber)
        return seconds >= 0 ? std::optional<qint64>(seconds) : std::nullopt;
    if (const auto when = parseHttpDate(value)) {
        const qint64 until = Clock::currentDateTime().toUTC().secsTo(*when);
        // A date that is now or past gives none, unlike the number 0.
        return until > 0 ? std::optional<qint64>(until) : std::nullopt;
    }
    return std::nullopt;
}

}  // namespace Net
