#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <expected>
#include <functional>
#include <variant>

class QHttpMultiPart;
class QIODevice;

namespace Net {

enum class Method : std::uint8_t { GET = 0, POST, PUT, PATCH, DELETE, HEAD, OPTIONS, CONNECT, TRACE };

// Producers are called on every run, so each run sends a fresh body.
using DeviceProducer = std::function<std::expected<QIODevice*, QString>()>;
using MultiPartProducer = std::function<std::expected<QHttpMultiPart*, QString>()>;
using BytesProducer = std::function<std::expected<QByteArray, QString>()>;

using RequestBody = std::variant<std::monostate, QByteArray, DeviceProducer, MultiPartProducer, BytesProducer>;

struct RequestSpec {
    Method method = Method::GET;
    QUrl url;
    RequestBody body;
    int options = 0;
    QString objectName{};  // empty: "BYTES:" + the URL
};

QByteArray methodVerb(Method method);

}  // namespace Net
