#include "net/Redaction.h"

#include "net/Environment.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace Net {

namespace {
const QString kMask = QStringLiteral("<redacted>");

bool isSecretName(const QString& name)
{
    static const QRegularExpression secretName(
        QStringLiteral("token|key|secret|passw|signature|auth|credential|session|^code$|^sig$|^pw$|^pwd$|^pass$|^passcode$|"
                       "^passphrase$"),
        QRegularExpression::CaseInsensitiveOption);
    return secretName.match(name).hasMatch();
}

QString maskConfiguredSecrets(QString text)
{
    auto* env = Environment::get();
    for (const QString& secret : { env->flameApiKey(), env->modrinthApiToken() }) {
        if (secret.size() >= 4)
            text.replace(secret, kMask);
    }
    return text;
}

// Addresses carried inside others are masked to this depth; a value nested
// deeper is masked whole.
constexpr int kMaxNesting = 4;

QString redactTextAt(const QString& text, int depth);

// A percent-encoded value (a query value, a run of encoded text) with the
// secrets of the addresses it carries masked, encoded again; unchanged when
// it carries none.
QString redactEncoded(const QString& encoded, int depth)
{
    const QString decoded = QUrl::fromPercentEncoding(encoded.toUtf8());
    // Neither an address nor something still encoded that could hold one.
    if (!decoded.contains(QLatin1String("://")) && !decoded.contains(QLatin1Char('%')))
        return encoded;
    if (depth >= kMaxNesting)
        return kMask;
    const QString redacted = redactTextAt(decoded, depth + 1);
    if (redacted == decoded)
        return encoded;
    return QString::fromLatin1(QUrl::toPercentEncoding(redacted, "<>"));
}

// "name=value&..." (a query, or a fragment as sign-in services answer in)
// with the values of secret names masked.
QUrlQuery maskedItems(QUrlQuery query)
{
    auto items = query.queryItems(QUrl::FullyEncoded);
    for (auto& [name, value] : items) {
        if (isSecretName(QUrl::fromPercentEncoding(name.toUtf8())))
            value = kMask;
        else
            value = redactEncoded(value, 0);
    }
    query.setQueryItems(items);
    return query;
}

}  // namespace

QString redactUrl(const QUrl& url)
{
    QUrl copy = url;
    // A user name without a password is most often the credential itself
    // ("https://<token>@host/").
    if (!copy.password().isEmpty())
        copy.setPassword(kMask);
    else if (!copy.userName().isEmpty())
        copy.setUserName(kMask);
    if (copy.hasQuery())
        copy.setQuery(maskedItems(QUrlQuery(copy)));
    // A fragment is never sent to a server: only secrets come in one (a
    // sign-in answer, a key handed over in a link), so it goes whole.
    if (copy.hasFragment())
        copy.setFragment(kMask);
    return maskConfiguredSecrets(copy.toString());
}

QString redactText(const QString& text)
{
    return redactTextAt(text, 0);
}

namespace {

QString redactTextAt(const QString& text, int depth)
{
    static const QRegularExpression jsonField(QStringLiteral(R"re("([^"\\]{1,64})"\s*:\s*"((?:[^"\\]|\\.)*)")re"));
    static const QRegularExpression formField(QStringLiteral(R"re((^|[?&#\s;,])([A-Za-z0-9_.\-]{1,64})=([^&\s;,"]+))re"));
    // The password of an address written into the text ("https://user:secret@host/").
    static const QRegularExpression userInfo(QStringLiteral(R"re(\b([A-Za-z][A-Za-z0-9+.\-]*://[^\s/?#@:"]*):([^\s/?#@"]+)@)re"));
    // A user name alone, which is then the credential ("https://<token>@host/").
    static const QRegularExpression userAlone(QStringLiteral(R"re(\b([A-Za-z][A-Za-z0-9+.\-]*://)[^\s/?#@:"<>]+@)re"));
    static const QRegularExpression fragment(QStringLiteral(R"re(\b([A-Za-z][A-Za-z0-9+.\-]*://[^\s#"'<>]*)#[^\s"'<>]+)re"));
    static const QRegularExpression bearer(QStringLiteral(R"re(\b(Bearer|Basic|Client-ID)\s+[A-Za-z0-9._~+/=\-]+)re"),
                                           QRegularExpression::CaseInsensitiveOption);

    // The fragment of an address written into the text goes whole, before
    // the fields it may hold are looked at.
    const QString input = QString(text).replace(fragment, QStringLiteral("\\1#") + kMask);
    QString out;
    qsizetype last = 0;
    for (auto it = jsonField.globalMatch(input); it.hasNext();) {
        const auto m = it.next();
        if (!isSecretName(m.captured(1)))
            continue;
        out += input.mid(last, m.capturedStart(2) - last) + kMask;
        last = m.capturedEnd(2);
    }
    out += input.mid(last);

    QString out2;
    last = 0;
    for (auto it = formField.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        if (!isSecretName(m.captured(2)))
            continue;
        out2 += out.mid(last, m.capturedStart(3) - last) + kMask;
        last = m.capturedEnd(3);
    }
    out2 += out.mid(last);

    out2.replace(userInfo, QStringLiteral("\\1:") + kMask + QLatin1Char('@'));
    out2.replace(userAlone, QStringLiteral("\\1") + kMask + QLatin1Char('@'));
    out2.replace(bearer, QStringLiteral("\\1 ") + kMask);

    // Addresses written percent-encoded, as a query value carries them
    // ("url=https%3A%2F%2Fuser%3Asecret%40host"), however often encoded.
    static const QRegularExpression encodedAddress(
        QStringLiteral(R"re([A-Za-z][A-Za-z0-9+.\-]*%(?:25)*3A%(?:25)*2F%(?:25)*2F[^\s&"'<>]*)re"),
        QRegularExpression::CaseInsensitiveOption);
    QString out3;
    last = 0;
    for (auto it = encodedAddress.globalMatch(out2); it.hasNext();) {
        const auto m = it.next();
        out3 += out2.mid(last, m.capturedStart() - last) + redactEncoded(m.captured(), depth);
        last = m.capturedEnd();
    }
    out3 += out2.mid(last);
    return maskConfiguredSecrets(out3);
}

}  // namespace

QByteArray redactBytes(const QByteArray& bytes)
{
    return redactText(QString::fromUtf8(bytes)).toUtf8();
}

const QList<std::pair<QRegularExpression, QString>>& logRedactionRules()
{
    static const QList<std::pair<QRegularExpression, QString>> rules = [] {
        const QList<std::pair<QString, QString>> texts = {
            { QStringLiteral(R"(C:\\Users\\([^\\]+)\\)"), QStringLiteral(R"(C:\Users\********\)") },
            { QStringLiteral(R"(C:\/Users\/([^\/]+)\/)"), QStringLiteral(R"(C:/Users/********/)") },
            { QStringLiteral(R"((?<!\\w)\/home\/[^\/]+\/)"), QStringLiteral(R"(/home/********/)") },
            { QStringLiteral(R"((?<!\\w)\/Users\/[^\/]+\/)"), QStringLiteral(R"(/Users/********/)") },
            { QStringLiteral(R"(\(Session ID is [^\)]+\))"), QStringLiteral(R"((Session ID is <SESSION_TOKEN>))") },
            { QStringLiteral(R"(new refresh token: "[^"]+")"), QStringLiteral(R"(new refresh token: "<TOKEN>")") },
            { QStringLiteral(R"("device_code" :  "[^"]+")"), QStringLiteral(R"("device_code" :  "<DEVICE_CODE>")") },
            // Mods print the game's arguments into their logs, the session's token among them.
            { QStringLiteral(R"re((--accessToken(?:[ \t]*[=,][ \t]*|[ \t]+))[^\s,\]\)"']+)re"),
              QStringLiteral(R"(\1********)") },
        };
        QList<std::pair<QRegularExpression, QString>> compiled;
        for (const auto& [pattern, replacement] : texts) {
            QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
            expression.optimize();
            compiled.append({ expression, replacement });
        }
        return compiled;
    }();
    return rules;
}

void anonymizeLog(QString& text)
{
    for (const auto& [pattern, replacement] : logRedactionRules())
        text.replace(pattern, replacement);
}

}  // namespace Net
