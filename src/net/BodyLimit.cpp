/*
 * Stops replies that grow past the memory bound of their kind and keeps the reason on the reply
 * itself. boundReply() watches the declared and the received length, and replyTooLarge() later
 * reads back the text it stored.
 */
#include "net/BodyLimit.h"

#include "core/StringUtils.h"
#include "net/Environment.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace Net {

QString bodyTooLarge(const BodyLimit& limit, qint64 bound)
{
    const QString what = limit.what.isEmpty()
                             ? QCoreApplication::translate("Net::ByteArraySink", "The server's answer")
                             : limit.what;
    return QCoreApplication::translate("Net::ByteArraySink", "%1 is larger than %2; the transfer was stopped.")
        .arg(what, humanReadableFileSize(double(bound), false, 1));
}

namespace {

constexpr const char* kTooLargeProperty = "quorvaleBodyTooLarge";

}  // namespace

void boundReply(QNetworkReply* reply, const BodyLimit& limit)
{
    const qint64 bound = Environment::get()->inMemoryBodyLimit(limit.kind);
    const auto check = [reply, limit, bound](qint64 length) {
        if (length <= bound || reply->property(kTooLargeProperty).isValid())
            return;
        // The text is stored before abort(), since that call can emit signals whose handlers ask
        // for the reason. It also marks the reply as stopped, so later signals do not abort it
        // again.
        reply->setProperty(kTooLargeProperty, bodyTooLarge(limit, bound));
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known)
            check(length);
    });
    // Covers replies that declare no length by checking the bytes actually received.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [check](qint64 received, qint64) { check(received); });
}

QString replyTooLarge(const QNetworkReply* reply)
{
    return reply ? reply->property(kTooLargeProperty).toString() : QString();
}

}  // namespace Net
