#pragma once

#include <QNetworkReply>
#include <QString>

namespace Net {

// Whether a reply that failed before any of an answer came was turned away
// unsent, so that sending the request again repeats nothing: an HTTP/2
// server's GOAWAY past its stream or REFUSED_STREAM (an upload too: the
// server promises it did not act on it), or a connection closed first (a
// fetch only: the server may have acted on an upload).
bool neverReachedServer(const QNetworkReply& reply, QNetworkReply::NetworkError error, bool upload);
// Times one try goes again at once after it was turned away so.
inline constexpr int mostResendsPerTry = 3;

// The progress text of a transfer: bytes so far of the total, the speed
// since `since` and the time left.
QString transferDetails(qint64 received, qint64 total, qint64 elapsedNs, qint64 receivedBefore);

}  // namespace Net
