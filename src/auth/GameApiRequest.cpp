#include "auth/GameApiRequest.h"

#include "net/ByteArraySink.h"

#include <QJsonDocument>
#include <QJsonObject>

Net::Request::Ptr makeGameApiRequest(Net::RequestSpec spec, const QString& token)
{
    auto request = Net::Request::make(spec);
    request->setSink(std::make_unique<Net::ByteArraySink>());
    request->addHeaderProxy(new Net::RawHeaderProxy(QList<Net::HeaderPair>{ { "Authorization", QStringLiteral("Bearer %1").arg(token).toUtf8() } }));
    return request;
}

QString gameApiFailure(const Net::Request& request)
{
    QString reason;
    if (auto* sink = dynamic_cast<Net::ByteArraySink*>(request.getSink())) {
        const QJsonObject answer = QJsonDocument::fromJson(*sink->outputPtr()).object();
        reason = answer.value(QStringLiteral("errorMessage")).toString().trimmed();
    }
    if (reason.isEmpty())
        reason = request.errorString();
    if (reason.isEmpty())
        reason = request.failReason();
    if (reason.isEmpty() && request.replyStatusCode() > 0)
        reason = QObject::tr("The service answered with HTTP status %1.").arg(request.replyStatusCode());
    // The answer is the service's text: kept short and free of control characters.
    QString plain;
    for (const QChar c : reason.left(500))
        plain += c.category() == QChar::Other_Control && c != QLatin1Char('\n') ? QChar(QLatin1Char(' ')) : c;
    return plain;
}
