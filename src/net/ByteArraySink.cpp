#include "net/ByteArraySink.h"

namespace Net {

std::expected<Sink::StartState, QString> ByteArraySink::init(QNetworkRequest& request)
{
    output.clear();
    initAllValidators(request);
    return StartState::Proceed;
}

std::expected<void, QString> ByteArraySink::write(QByteArray& chunk)
{
    output.append(chunk);
    writeAllValidators(chunk);
    return {};
}

std::expected<void, QString> ByteArraySink::finalize(QNetworkReply& reply)
{
    return finalizeAllValidators(reply);
}

void ByteArraySink::abort()
{
    abortAllValidators();
}

}  // namespace Net
