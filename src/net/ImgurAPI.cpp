/*
 * Builds the POST requests that upload a screenshot and gather uploads into an album, and reads
 * their JSON replies. Each make function pairs a request with a pointer to the result its sink
 * holds, which means something only once the reply has been parsed. An upload's reply fills in its
 * ScreenShot, and the album's form reads the delete hashes from there, so the uploads must have
 * finished before that form is produced.
 */
#include "net/ImgurAPI.h"

#include "buildconfig/BuildConfig.h"
#include "core/Json.h"
#include "net/HeaderProxy.h"
#include "net/NetLogging.h"
#include "net/Redaction.h"
#include "net/RpcSink.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QObject>
#include <QStringList>

namespace ImgurAPI {

namespace {

QUrl endpoint(const QString& name)
{
    // The name is appended as it is, so the base URL has to end with its own slash.
    return QUrl(BuildConfig.imgurBaseUrl + name, QUrl::TolerantMode);
}

QByteArray authorization(const QString& clientId)
{
    return QStringLiteral("Client-ID %1").arg(clientId).toUtf8();
}

// The type the host should see; only images are uploaded, PNG when unsure.
QByteArray imageContentType(const QFileInfo& file)
{
    // MatchContent goes by the file's bytes, not its extension: a JPEG named .png is still sent as
    // image/jpeg.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file, QMimeDatabase::MatchContent);
    if (type.isValid() && type.name().startsWith(QLatin1String("image/")))
        return type.name().toLatin1();
    return "image/png";
}

// A file name as a quoted form-data parameter, escaped the way browsers do.
QByteArray quotedFileName(const QString& name)
{
    // A bare quote would end the parameter and a line break the header line. For example, a"b.png
    // becomes "a%22b.png" inside the outer quotes.
    QByteArray bytes = name.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return '"' + bytes + '"';
}

// Opens the file anew on each call, so every form reads it from the start. The caller owns the
// returned form, which owns the open file.
std::expected<QHttpMultiPart*, QString> buildUploadForm(const ScreenShot& shot, const QString& clientId)
{
    if (clientId.isEmpty())
        return std::unexpected(missingClientIdText());

    const QString path = shot.file.absoluteFilePath();
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly)) {
        qCWarning(taskUploadLogC) << "Could not open file" << path << "for reading:" << file->errorString();
        return std::unexpected(QObject::tr("Could not open file %1 for reading: %2").arg(path, file->errorString()));
    }

    auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);

    QHttpPart image;
    image.setRawHeader("Content-Type", imageContentType(shot.file));
    // Only the file's own name: its folder would tell the host the user's name.
    image.setRawHeader("Content-Disposition",
                       R"(form-data; name="image"; filename=)" + quotedFileName(shot.file.fileName()));
    // The part only points to the device and does not own it. Making the form its parent keeps the
    // file open for as long as the form can be read; until then the unique_ptr holds it.
    image.setBodyDevice(file.get());
    file.release()->setParent(multiPart);
    multiPart->append(image);

    QHttpPart type;
    type.setRawHeader("Content-Disposition", R"(form-data; name="type")");
    type.setBody("file");
    multiPart->append(type);

    QHttpPart title;
    title.setRawHeader("Content-Disposition", R"(form-data; name="title")");
    // baseName stops at the first dot, so "shot.1.png" gets the title "shot".
    title.setBody(shot.file.baseName().toUtf8());
    multiPart->append(title);

    return multiPart;
}

std::expected<QString, QString> parseUpload(ScreenShot& shot, const QByteArray& body)
{
    const auto document = parseJsonDocument(body, QStringLiteral("Document"));
    if (!document) {
        qCDebug(taskUploadLogC) << "imgur server did not reply with JSON" << document.error();
        return std::unexpected(QStringLiteral("Invalid json reply"));
    }
    const QJsonObject object = document->object();
    // A missing "success", or one that is not a boolean, counts as failure. The shot is changed
    // only after this test, so a failed upload leaves it untouched.
    if (!object.value("success").toBool(false)) {
        qCDebug(taskUploadLogC) << "Screenshot upload not successful:"
                                << Net::redactBytes(document->toJson(QJsonDocument::Indented));
        return std::unexpected(QStringLiteral("Screenshot was not uploaded successfully"));
    }
    const QJsonObject data = object.value("data").toObject();
    // A missing field becomes an empty string, not an error.
    shot.imageId = data.value("id").toString();
    shot.link = data.value("link").toString();
    shot.deleteHash = data.value("deletehash").toString();
    return shot.link;
}

std::expected<AlbumResult, QString> parseAlbum(const QByteArray& body)
{
    const auto document = parseJsonDocument(body, QStringLiteral("Document"));
    if (!document) {
        qCDebug(taskUploadLogC) << document.error();
        return std::unexpected(QStringLiteral("Invalid json reply"));
    }
    const QJsonObject object = document->object();
    if (!object.value("success").toBool(false)) {
        qCDebug(taskUploadLogC) << Net::redactBytes(document->toJson(QJsonDocument::Indented));
        return std::unexpected(QStringLiteral("Failed to create album"));
    }
    const QJsonObject data = object.value("data").toObject();
    // Filled by position: the delete hash comes first, then the id.
    return AlbumResult{ data.value("deletehash").toString(), data.value("id").toString() };
}

}  // namespace

QString missingClientIdText()
{
    return QObject::tr("Screenshot upload is not available: this build has no image host client id.");
}

std::pair<Net::Request::Ptr, QString*> makeUpload(std::shared_ptr<ScreenShot> shot)
{
    const QString clientId = BuildConfig.imgurClientId;
    // A missing client id or unreadable file shows up as this producer's error, not here:
    // makeUpload still returns a request. Both lambdas share the shot, which keeps it alive for
    // them.
    Net::MultiPartProducer form = [shot, clientId] { return buildUploadForm(*shot, clientId); };
    auto request = Net::Request::make({ Net::Method::POST, endpoint(QStringLiteral("image")), std::move(form),
                                        Net::Request::NoOptions, {} });

    auto sink = std::make_unique<Net::RPC::Sink<QString>>([shot](QByteArray& body) { return parseUpload(*shot, body); });
    // Points into the sink, so it must not be used after the sink is gone. Moving the unique_ptr
    // below does not move the sink itself.
    QString* link = sink->resultPtr();
    request->setSink(std::move(sink));
    // No Content-Type here: Qt sets the multipart type together with its boundary.
    request->addHeaderProxy(new Net::RawHeaderProxy({
        { "Authorization", authorization(clientId) },
        { "Accept", "application/json" },
    }));
    return { request, link };
}

std::pair<Net::Request::Ptr, AlbumResult*> makeAlbum(const QList<std::shared_ptr<ScreenShot>>& uploads)
{
    const QString clientId = BuildConfig.imgurClientId;
    Net::BytesProducer form = [uploads, clientId]() -> std::expected<QByteArray, QString> {
        if (clientId.isEmpty())
            return std::unexpected(missingClientIdText());
        QByteArrayList hashes;
        // The hashes are read when the form is produced, not when makeAlbum is called. Encoding
        // keeps a "&" or "=" in a hash from splitting the form.
        for (const auto& shot : uploads)
            hashes.append(QUrl::toPercentEncoding(shot->deleteHash));
        // Hashes a and b give "deletehashes=a&deletehashes=b" before the title; with no uploads a
        // single empty deletehashes field is sent.
        return "deletehashes=" + hashes.join("&deletehashes=") + "&title=Minecraft%20Screenshots&privacy=hidden";
    };
    auto request = Net::Request::make({ Net::Method::POST, endpoint(QStringLiteral("album")), std::move(form),
                                        Net::Request::NoOptions, {} });

    auto sink = std::make_unique<Net::RPC::Sink<AlbumResult>>([](QByteArray& body) { return parseAlbum(body); });
    AlbumResult* result = sink->resultPtr();
    request->setSink(std::move(sink));
    // This body is plain bytes, so its form type has to be named here, unlike the multipart
    // upload's.
    request->addHeaderProxy(new Net::RawHeaderProxy({
        { "Content-Type", "application/x-www-form-urlencoded" },
        { "Authorization", authorization(clientId) },
        { "Accept", "application/json" },
    }));
    return { request, result };
}

}  // namespace ImgurAPI
