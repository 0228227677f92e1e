/*
 * Hashes the collected body once the transfer ends and compares the result with the expected text,
 * ignoring whitespace around the latter.
 */
#include "platforms/Murmur2Validator.h"

#include "core/Hashing.h"

std::expected<void, QString> Murmur2Validator::validate(QNetworkReply&)
{
    const QString actual = Hashing::hash(m_body, Hashing::Algorithm::Murmur2);
    m_body.clear();
    if (actual != m_expected.trimmed())
        return std::unexpected(QStringLiteral("Checksum mismatch: expected %1, got %2").arg(m_expected, actual));
    return {};
}
