#include "net/PasteUpload.h"

#include "core/Json.h"
#include "net/HeaderProxy.h"
#include "net/NetLogging.h"
#include "net/Redaction.h"
#include "net/RpcSink.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

namespace PasteUpload {

const std::array<TypeInfo, 4>& typeInfos()
{
    static const std::array<TypeInfo, 4> infos = { {
        { QStringLiteral("0x0.st"), QStringLiteral("https://0x0.st"), QString() },
        { QStringLiteral("hastebin"), QStringLiteral("https://hst.sh"), QStringLiteral("/documents") },
        { QStringLiteral("paste.gg"), QStringLiteral("https://paste.gg"), QStringLiteral("/api/v1/pastes") },
        { QStringLiteral("mclo.gs"), QStringLiteral("https://api.mclo.gs"), QStringLiteral("/1/log") },
    } };
    return infos;
}

QString pasteGGApiUrl()
{
    return QStringLiteral("https://api.paste.gg/v1/pastes");
}

Type::Type(int value) : m_kind(value >= 0 && value <= 4 ? Kind(value) : Unknown) {}

QString Type::defaultBase() const
{
    if (m_kind == Unknown)
        return {};
    return typeInfos()[m_kind].defaultBase;
}

namespace {

QByteArray pasteGGBody(const QString& text)
{
    const QJsonObject content{ { "format", "text" }, { "value", text } };
    const QJsonObject file{ { "name", "log.txt" }, { "content", content } };
    const QJsonObject paste{
        { "expires", QDateTime::currentDateTimeUtc().addDays(100).toString(Qt::ISODate) },
        { "files", QJsonArray{ file } },
    };
    return QJsonDocument(paste).toJson(QJsonDocument::Indented);
}

Net::RequestBody bodyFor(Kind kind, const QString& text)
{
    switch (kind) {
    case FileUpload:
        return Net::MultiPartProducer([text]() -> std::expected<QHttpMultiPart*, QString> {
            auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
            QHttpPart part;
            part.setRawHeader("Content-Type", "text/plain");
            part.setRawHeader("Content-Disposition", R"(form-data; name="file"; filename="log.txt")");
            part.setBody(text.toUtf8());
            multiPart->append(part);
            return multiPart;
        });
    case Hastebin:
        return text.toUtf8();
    case PasteGG:
        return pasteGGBody(text);
    case Mclogs:
        // Fully percent-encoded: a literal "+" would otherwise read back as a space.
        return QByteArray("content=") + QUrl::toPercentEncoding(text);
    case Unknown:
        break;
    }
    return Net::BytesProducer(
        []() -> std::expected<QByteArray, QString> { return std::unexpected(QObject::tr("Unknown paste type")); });
}

QByteArray contentTypeFor(Kind kind)
{
    switch (kind) {
    case Hastebin: return "text/plain";
    case PasteGG: return "application/json";
    case Mclogs: return "application/x-www-form-urlencoded";
    default: return {};
    }
}

std::unexpected<QString> notJson(Kind kind, const QString& readerMessage)
{
    QString text;
    switch (kind) {
    case Hastebin:
        qCDebug(taskUploadLogC) << "hastebin server did not reply with JSON" << readerMessage;
        text = QObject::tr("Failed to parse response from hastebin server: expected JSON but got an invalid response. "
                           "Error: %1");
        break;
    case PasteGG:
        qCDebug(taskUploadLogC) << "pastegg server did not reply with JSON" << readerMessage;
        text = QObject::tr("Failed to parse response from pasteGG server: expected JSON but got an invalid response. "
                           "Error: %1");
        break;
    default:
        qCDebug(taskUploadLogC) << "mclogs server did not reply with JSON" << readerMessage;
        text = QObject::tr("Failed to parse response from mclogs server: expected JSON but got an invalid response. "
                           "Error: %1");
        break;
    }
    return std::unexpected(text.arg(readerMessage));
}

std::unexpected<QString> malformed(const QJsonDocument& document, const QUrl& address)
{
    qCDebug(taskUploadLogC) << "Log upload failed:"
                            << Net::redactText(QString::fromUtf8(document.toJson(QJsonDocument::Indented)));
    return std::unexpected(QObject::tr("Error: %1 returned a malformed response body").arg(Net::redactUrl(address)));
}

}  // namespace

std::expected<QString, QString> parseReply(Type type, const QString& base, const QUrl& address, const QByteArray& body)
{
    const Kind kind = type.kind();
    if (kind == Unknown)
        return std::unexpected(QObject::tr("Unknown paste type"));
    if (kind == FileUpload)
        return QString::fromUtf8(body).trimmed();

    const auto document = parseJsonDocument(body, QStringLiteral("Document"));
    if (!document)
        return notJson(kind, document.error());
    const QJsonObject object = document->object();

    switch (kind) {
    case Hastebin: {
        const QJsonValue key = object.value("key");
        if (!key.isString())
            return malformed(*document, address);
        return base + QLatin1Char('/') + key.toString();
    }
    case PasteGG: {
        const QJsonValue status = object.value("status");
        if (!status.isString())
            return malformed(*document, address);
        if (status.toString() == QLatin1String("success"))
            return base + QStringLiteral("/p/anonymous/") + object.value("result").toObject().value("id").toString();
        const QString code = object.value("error").toString();
        const QJsonValue message = object.value("message");
        return std::unexpected(QObject::tr("Error: %1 returned an error code: %2\nError message: %3")
                                   .arg(Net::redactUrl(address), code,
                                        message.isString() ? message.toString() : QStringLiteral("none")));
    }
    case Mclogs: {
        const QJsonValue success = object.value("success");
        if (!success.isBool())
            return malformed(*document, address);
        if (success.toBool())
            return object.value("url").toString();
        return std::unexpected(QObject::tr("Error: %1 returned an error: %2")
                                   .arg(Net::redactUrl(address), object.value("error").toString()));
    }
    default:
        break;
    }
    return std::unexpected(QObject::tr("Unknown paste type"));
}

std::pair<Net::Request::Ptr, QString*> Type::make(QString text, QString baseUrl) const
{
    // Logs carry user names, tokens, session ids and the like; the paste is public.
    Net::anonymizeLog(text);
    text = Net::redactText(text);
    if (baseUrl.isEmpty())
        baseUrl = defaultBase();

    QString address;
    if (m_kind == PasteGG && baseUrl == typeInfos()[PasteGG].defaultBase)
        address = pasteGGApiUrl();
    else if (m_kind != Unknown)
        address = baseUrl + typeInfos()[m_kind].endpointPath;
    else
        address = baseUrl;
    const QUrl url(address, QUrl::TolerantMode);

    auto request = Net::Request::make({ Net::Method::POST, url, bodyFor(m_kind, text), Net::Request::NoOptions, {} });
    const Type type = *this;
    auto sink = std::make_unique<Net::RPC::Sink<QString>>(
        [type, baseUrl, url](QByteArray& body) { return parseReply(type, baseUrl, url, body); });
    QString* link = sink->resultPtr();
    request->setSink(std::move(sink));

    if (const QByteArray contentType = contentTypeFor(m_kind); !contentType.isEmpty())
        request->addHeaderProxy(new Net::RawHeaderProxy({ { "Content-Type", contentType } }));
    return { request, link };
}

}  // namespace PasteUpload
