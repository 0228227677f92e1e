#include "auth/SkinUpload.h"

#include "auth/AuthUrls.h"
#include "auth/GameApiRequest.h"

#include <QFile>
#include <QHttpMultiPart>

Net::Request::Ptr SkinUpload::make(const QString& token, const QString& path, const QString& variant)
{
    Net::MultiPartProducer parts = [path, variant]() -> std::expected<QHttpMultiPart*, QString> {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::unexpected(QObject::tr("Unable to read the skin file: %1").arg(file.errorString()));
        auto* multiPart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        QHttpPart variantPart;
        variantPart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"variant\""));
        variantPart.setBody(variant.toUtf8());
        multiPart->append(variantPart);
        QHttpPart filePart;
        filePart.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("image/png"));
        filePart.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"file\"; filename=\"skin.png\""));
        filePart.setBody(file.readAll());
        multiPart->append(filePart);
        return multiPart;
    };
    return makeGameApiRequest({ Net::Method::POST, AuthUrls::minecraftApi(QStringLiteral("/minecraft/profile/skins")), parts, 0,
                        QStringLiteral("SkinUpload") },
                      token);
}
