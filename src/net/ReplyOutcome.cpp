#include "net/ReplyOutcome.h"

#include "core/Durations.h"
#include "core/StringUtils.h"

#include <QCoreApplication>

namespace Net {

bool neverReachedServer(const QNetworkReply& reply, QNetworkReply::NetworkError error, bool upload)
{
    if (reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    // Qt's HTTP/2 client tells these apart by its words only, its own and
    // untranslated.
    const QString text = reply.errorString();
    switch (error) {
    case QNetworkReply::ContentReSendError:
        return text.contains(QLatin1String("Server stopped accepting new streams"));
    case QNetworkReply::ProtocolFailure:
        return text.contains(QLatin1String("Server refused a stream"));
    case QNetworkReply::ProtocolUnknownError:
        return text.contains(QLatin1String("GOAWAY received, cannot start a request"));
    case QNetworkReply::RemoteHostClosedError:
        return !upload;
    default:
        return false;
    }
}

QString transferDetails(qint64 received, qint64 total, qint64 elapsedNs, qint64 receivedBefore)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("Net::Request", text); };
    const QString first =
        tr("%1 / %2").arg(humanReadableFileSize(received, false, 1), humanReadableFileSize(total, false, 1));
    QString second;
    if (elapsedNs <= 999999) {
        second = tr("0 B/s");
    } else {
        const qint64 ms = elapsedNs / 1000000;
        const double speed = double(received - receivedBefore) / double(ms) * 1000.0;
        QString left;
        if (total <= 0 || speed <= 0)
            left = tr("unknown");
        else
            left = humanReadableDuration(double(total - received) / speed, 0);
        second = tr("%1 /s (%2)").arg(humanReadableFileSize(speed, false, 1), left);
    }
    return first + QLatin1Char('\n') + second;
}

}  // namespace Net
