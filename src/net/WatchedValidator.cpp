/*
 * Hands each call to the wrapped validator and, when that one refuses the body, leaves the kind of
 * refusal in an atomic it shares with its creator. Both verdict paths go through noted().
 */
#include "net/WatchedValidator.h"

namespace Net {

WatchedValidator::WatchedValidator(Validator* inner, std::shared_ptr<std::atomic<BodyRefusal>> refused)
    : m_inner(inner), m_refused(std::move(refused))
{}

void WatchedValidator::init(QNetworkRequest& request)
{
    m_inner->init(request);
}

void WatchedValidator::write(QByteArray& chunk)
{
    m_inner->write(chunk);
}

void WatchedValidator::abort()
{
    m_inner->abort();
}

std::expected<void, QString> WatchedValidator::validate(QNetworkReply& reply)
{
    return noted(m_inner->validate(reply));
}

bool WatchedValidator::judgesBodyAlone() const
{
    return m_inner->judgesBodyAlone();
}

bool WatchedValidator::comparesWithDeclared() const
{
    return m_inner->comparesWithDeclared();
}

std::expected<void, QString> WatchedValidator::judgeBody()
{
    return noted(m_inner->judgeBody());
}

std::expected<void, QString> WatchedValidator::noted(std::expected<void, QString> verdict)
{
    // A passing verdict stores nothing: what the flag held before stays, and init() and abort() do
    // not reset it either.
    if (!verdict)
        m_refused->store(m_inner->comparesWithDeclared() ? BodyRefusal::Declared : BodyRefusal::Content);
    return verdict;
}

}  // namespace Net
