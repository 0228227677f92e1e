/*
 * Collects a response body in memory and feeds the same chunks to the validators. init() resets
 * the state for each run, and write() enforces the bound read there.
 */
#include "net/ByteArraySink.h"

#include "net/Environment.h"

namespace Net {

std::expected<Sink::StartState, QString> ByteArraySink::init(QNetworkRequest& request)
{
    output.clear();
    m_expectedLength = -1;
    m_tooLarge = false;
    m_bound = Environment::get()->inMemoryBodyLimit(m_limit.kind);
    initAllValidators(request);
    return StartState::Proceed;
}

std::expected<void, QString> ByteArraySink::write(QByteArray& chunk)
{
    // A body declared past the bound stops before it takes any room.
    if (m_expectedLength > m_bound || output.size() + chunk.size() > m_bound) {
        // The memory is released at once, not just emptied. With a bound of 100 and 90 bytes held,
        // a chunk of 10 still fits and one of 11 ends up here.
        output.clear();
        output.squeeze();
        m_tooLarge = true;
        return std::unexpected(bodyTooLarge(m_limit, m_bound));
    }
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
