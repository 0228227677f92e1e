#pragma once

#include "net/Sink.h"

namespace Net {

// Keeps the whole body of the current run in memory.
class ByteArraySink : public Sink {
public:
    ByteArraySink() = default;

    std::expected<StartState, QString> init(QNetworkRequest& request) override;
    std::expected<void, QString> write(QByteArray& chunk) override;
    std::expected<void, QString> finalize(QNetworkReply& reply) override;
    void abort() override;
    bool hasLocalData() override { return false; }

    QByteArray* outputPtr() { return &output; }

protected:
    QByteArray output;
};

}  // namespace Net
