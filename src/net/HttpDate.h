#pragma once

#include <QByteArray>
#include <QDateTime>

class QNetworkReply;

#include <optional>

namespace Net {

// Parses an HTTP date in any of the three forms HTTP allows: the fixed form
// "Sun, 06 Nov 1994 08:49:37 GMT", the obsolete "Sunday, 06-Nov-94 08:49:37 GMT"
// and C's asctime "Sun Nov  6 08:49:37 1994"; also a general RFC 2822 date with
// a numeric zone. The result is UTC.
std::optional<QDateTime> parseHttpDate(const QByteArray& text);

// The seconds a reply's Retry-After header asks for (a number or an HTTP
// date); none when the header is missing, unreadable or names no wait.
std::optional<qint64> retryAfterSeconds(const QNetworkReply& reply);

}  // namespace Net
