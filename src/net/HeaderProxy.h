#pragma once

#include <QByteArray>
#include <QList>

class QNetworkRequest;

namespace Net {

struct HeaderPair {
    QByteArray headerName;
    QByteArray headerValue;
};

// Adds headers to every outgoing run of a request.
class HeaderProxy {
public:
    virtual ~HeaderProxy() = default;
    virtual QList<HeaderPair> headers(const QNetworkRequest& request) const = 0;
};

// A fixed list of headers.
class RawHeaderProxy : public HeaderProxy {
public:
    explicit RawHeaderProxy(QList<HeaderPair> headers) : headerList(std::move(headers)) {}
    QList<HeaderPair> headers(const QNetworkRequest&) const override { return headerList; }

private:
    QList<HeaderPair> headerList;
};

}  // namespace Net
