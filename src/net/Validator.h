#pragma once

#include "net/BodyLimit.h"

#include <QByteArray>
#include <QString>

#include <expected>
#include <optional>

class QNetworkReply;
class QNetworkRequest;

namespace Net {

// Watches the body of a transfer chunk by chunk and may reject it at the end.
class Validator {
public:
    virtual ~Validator() = default;
    virtual void init(QNetworkRequest& request) = 0;
    virtual void write(QByteArray& chunk) = 0;
    virtual void abort() = 0;
    virtual std::expected<void, QString> validate(QNetworkReply& reply) = 0;

    // Whether the verdict rests on the body alone, so a sink may ask for it
    // (judgeBody()) on the thread that wrote the body, with no reply at hand.
    virtual bool judgesBodyAlone() const { return false; }
    virtual std::expected<void, QString> judgeBody() { return {}; }
    // Whether a refusal compares the body with what was declared for the
    // file (a checksum, a size): its reason then does not name the file.
    virtual bool comparesWithDeclared() const { return false; }
    // A validator that keeps the whole body in memory names the bound of its
    // kind: its sink stops the transfer once the body passes it.
    virtual std::optional<BodyLimit> keepsBodyUpTo() const { return std::nullopt; }
};

}  // namespace Net
