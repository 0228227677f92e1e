#pragma once

#include "net/ByteArraySink.h"

#include <functional>

namespace Net::RPC {

// Parses the whole body into a T once the transfer has ended.
template <typename T>
class Sink : public ByteArraySink {
public:
    using Parser = std::function<std::expected<T, QString>(QByteArray&)>;

    explicit Sink(Parser parser) : parser(std::move(parser)) {}

    std::expected<void, QString> finalize(QNetworkReply& reply) override
    {
        if (auto validated = finalizeAllValidators(reply); !validated)
            return validated;
        auto parsed = parser(output);
        if (!parsed)
            return std::unexpected(parsed.error());
        result = std::move(*parsed);
        return {};
    }

    T* resultPtr() { return &result; }

private:
    T result{};
    Parser parser;
};

}  // namespace Net::RPC
