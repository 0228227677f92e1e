#include "features/Redaction.h"

#include <QDir>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <QUrl>

namespace Quorvale::Features {

namespace {

// A character after which a file name could go on; the home path ends a
// component only before something else.
bool continuesFileName(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('.') || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('+') || c == QLatin1Char('~') || c.isMark();
}

// Bracketed IPv6 addresses ("[2001:db8::1]:25565", "[fe80::1%eth0]"). Only
// texts that parse as IPv6 are replaced: a bracketed time such as
// "[15:43:37]" at the start of every game line looks alike and must stay.
QString redactBracketedIpv6(const QString& text)
{
    static const QRegularExpression bracketed(QStringLiteral("\\[([0-9A-Za-z.%_-]*:[0-9A-Za-z:.%_-]*)\\]"));
    QString out;
    qsizetype last = 0;
    for (auto it = bracketed.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        if (QHostAddress(match.captured(1)).protocol() != QAbstractSocket::IPv6Protocol)
            continue;
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += QStringLiteral("[IPV6]");
        last = match.capturedEnd();
    }
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

QString redactAt(QString text, int depth);

// Addresses written percent-encoded, as a query value carries them (the
// program's own import link carries the pack's address so), with what they
// hold redacted like any text and encoded again; the markers stay readable.
QString redactEncodedAddresses(const QString& text, int depth)
{
    static const QRegularExpression encodedAddress(
        QStringLiteral(R"re([A-Za-z][A-Za-z0-9+.\-]*%(?:25)*3A%(?:25)*2F%(?:25)*2F[^\s&"'<>]*)re"),
        QRegularExpression::CaseInsensitiveOption);
    // Deeper than this, a nested value goes whole.
    constexpr int maxNesting = 4;
    QString out;
    qsizetype last = 0;
    for (auto it = encodedAddress.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString encoded = match.captured();
        const QString decoded = QUrl::fromPercentEncoding(encoded.toUtf8());
        QString replaced = QStringLiteral("[REDACTED]");
        if (depth < maxNesting) {
            const QString redacted = redactAt(decoded, depth + 1);
            replaced = redacted == decoded ? encoded : QString::fromLatin1(QUrl::toPercentEncoding(redacted, "[]"));
        }
        out += QStringView(text).mid(last, match.capturedStart() - last);
        out += replaced;
        last = match.capturedEnd();
    }
    if (last == 0)
        return text;
    out += QStringView(text).mid(last);
    return out;
}

}  // namespace

QString redactHome(QString text, const QString& home)
{
    if (home.isEmpty() || home == QLatin1String("/"))
        return text;
    static const QString marker = QStringLiteral("[HOME]");
    qsizetype from = 0;
    while ((from = text.indexOf(home, from)) >= 0) {
        const qsizetype end = from + home.size();
        if (end < text.size() && text.at(end) != QLatin1Char('/') && continuesFileName(text.at(end))) {
            from += 1;
            continue;
        }
        text.replace(from, home.size(), marker);
        from += marker.size();
    }
    return text;
}

QString redact(QString text)
{
    return redactAt(std::move(text), 0);
}

namespace {

QString redactAt(QString text, int depth)
{
    text = redactHome(std::move(text), QDir::homePath());
    text = redactEncodedAddresses(text, depth);
    // Before the IPv4 rule, which would cut an address with an IPv4 tail apart.
    text = redactBracketedIpv6(text);

    static const QString optionalQuote = QStringLiteral("[\"']?");
    static const QList<QPair<QRegularExpression, QString>> rules = {
        { QRegularExpression(QStringLiteral("(?i)(access[_-]?token|refresh[_-]?token|authorization|password|session[_-]?id|client[_-]?"
                                            "secret)") +
                             optionalQuote + QStringLiteral("(\\s*[=:]\\s*|\\s+)") + optionalQuote +
                             QStringLiteral("(?:bearer\\s+)?[^\\s,;&\"'}]+")),
          QStringLiteral("\\1=[REDACTED]") },
        // Shorter names only as assignments: "pass" and "token" are words too.
        { QRegularExpression(QStringLiteral("(?i)\\b(pw|pwd|pass|passwd|passcode|passphrase|secret|token|api[_-]?key)") + optionalQuote +
                             QStringLiteral("\\s*[=:]\\s*") + optionalQuote + QStringLiteral("[^\\s,;&\"'}]+")),
          QStringLiteral("\\1=[REDACTED]") },
        // The user part of an address: its password, or a user name alone,
        // which is then the credential ("https://<token>@host/").
        { QRegularExpression(QStringLiteral("\\b([A-Za-z][A-Za-z0-9+.-]*://[^\\s/?#@:\"']*):[^\\s/?#@\"']+@")),
          QStringLiteral("\\1:[REDACTED]@") },
        { QRegularExpression(QStringLiteral("\\b([A-Za-z][A-Za-z0-9+.-]*://)[^\\s/?#@:\"'\\[\\]]+@")),
          QStringLiteral("\\1[REDACTED]@") },
        { QRegularExpression(QStringLiteral("\\beyJ[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+\\.[A-Za-z0-9_-]+\\b")), QStringLiteral("[JWT]") },
        { QRegularExpression(QStringLiteral("[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,}")), QStringLiteral("[EMAIL]") },
        { QRegularExpression(QStringLiteral("\\b(?:\\d{1,3}\\.){3}\\d{1,3}\\b")), QStringLiteral("[IP]") },
        { QRegularExpression(QStringLiteral("\\b[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{12}\\b")),
          QStringLiteral("[UUID]") },
        { QRegularExpression(QStringLiteral("\\b[0-9a-fA-F]{32}\\b")), QStringLiteral("[IDENTIFIER]") },
    };
    for (const auto& [pattern, replacement] : rules)
        text.replace(pattern, replacement);
    return text;
}

}  // namespace

}  // namespace Quorvale::Features
