/*
 * Adds up the length of each chunk and refuses the body at the end unless the total equals the
 * expected size; init() and abort() both restart the count.
 */
#include "net/SizeValidator.h"

#include <QString>

namespace Net {

SizeValidator::SizeValidator(qint64 expectedSize) : m_expected(expectedSize) {}

void SizeValidator::init(QNetworkRequest&)
{
    m_received = 0;
}

void SizeValidator::write(QByteArray& chunk)
{
    m_received += chunk.size();
}

void SizeValidator::abort()
{
    m_received = 0;
}

std::expected<void, QString> SizeValidator::validate(QNetworkReply&)
{
    // The reply is not looked at, so both ways of asking agree.
    return judgeBody();
}

std::expected<void, QString> SizeValidator::judgeBody()
{
    if (m_received != m_expected)
        return std::unexpected(QStringLiteral("The file is %1 bytes, not the %2 bytes declared for it")
                                   .arg(m_received)
                                   .arg(m_expected));
    return {};
}

}  // namespace Net
