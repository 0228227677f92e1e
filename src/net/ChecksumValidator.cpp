#include "net/ChecksumValidator.h"

namespace Net {

ChecksumValidator::ChecksumValidator(QCryptographicHash::Algorithm algorithm) : m_hash(algorithm) {}

ChecksumValidator::ChecksumValidator(QCryptographicHash::Algorithm algorithm, const QString& expectedHex)
    : m_hash(algorithm), m_expected(QByteArray::fromHex(expectedHex.toLatin1()))
{}

void ChecksumValidator::init(QNetworkRequest&)
{
    m_hash.reset();
}

void ChecksumValidator::write(QByteArray& chunk)
{
    m_hash.addData(chunk);
}

void ChecksumValidator::abort()
{
    m_hash.reset();
}

std::expected<void, QString> ChecksumValidator::validate(QNetworkReply&)
{
    if (m_expected.isEmpty())
        return {};
    const QByteArray actual = m_hash.result();
    if (actual == m_expected)
        return {};
    return std::unexpected(QStringLiteral("Checksum mismatch: expected %1, got %2")
                               .arg(QString::fromLatin1(m_expected.toHex()), QString::fromLatin1(actual.toHex())));
}

}  // namespace Net
