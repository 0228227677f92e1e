#pragma once

#include "net/BodyLimit.h"
#include "net/Sink.h"

#include <utility>

namespace Net {

// Keeps the whole body of the current run in memory, up to the bound its kind
// allows: a body past it (or declared past it) fails the write, which stops
// the transfer.
class ByteArraySink : public Sink {
public:
    explicit ByteArraySink(BodyLimit limit = {}) : m_limit(std::move(limit)) {}

    std::expected<StartState, QString> init(QNetworkRequest& request) override;
    std::expected<void, QString> write(QByteArray& chunk) override;
    std::expected<void, QString> finalize(QNetworkReply& reply) override;
    void abort() override;
    bool hasLocalData() override { return false; }
    bool keepsBody() const override { return true; }
    void expectLength(qint64 length) override { m_expectedLength = length; }
    bool refusedBody() const override { return m_tooLarge; }

    QByteArray* outputPtr() { return &output; }

protected:
    QByteArray output;

private:
    BodyLimit m_limit;
    // The bound in force for this run, read from the environment at its start.
    qint64 m_bound = 0;
    qint64 m_expectedLength = -1;
    bool m_tooLarge = false;
};

}  // namespace Net
