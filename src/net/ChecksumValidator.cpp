/*
 * Hashes a body chunk by chunk and compares the digest with an expected one, if there is any. The
 * constructor checks the expected text but cannot return an error, so it stores the message for
 * judgeBody() to report. init() and abort() both clear the hash, so no bytes carry over between
 * runs.
 */
#include "net/ChecksumValidator.h"

namespace Net {

ChecksumValidator::ChecksumValidator(QCryptographicHash::Algorithm algorithm) : m_hash(algorithm) {}

namespace {

bool isHex(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

}  // namespace

ChecksumValidator::ChecksumValidator(QCryptographicHash::Algorithm algorithm, const QString& expectedHex)
    : m_hash(algorithm)
{
    // fromHex skips what is not hex, so a garbled digest would read as none.
    const QString text = expectedHex.trimmed();
    if (text.isEmpty())
        return;
    // Two hexadecimal digits stand for one byte: MD5 has 16 bytes and needs 32 digits, SHA-1 has
    // 20 and needs 40.
    const int digits = 2 * QCryptographicHash::hashLength(algorithm);
    if (text.size() != digits || !isHex(text)) {
        m_invalidExpected = QStringLiteral("Invalid expected checksum \"%1\": not %2 hexadecimal digits")
                                .arg(text.left(2 * digits), QString::number(digits));
        return;
    }
    // Comparing bytes instead of text makes upper and lower case digits equal.
    m_expected = QByteArray::fromHex(text.toLatin1());
}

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
    return judgeBody();
}

std::expected<void, QString> ChecksumValidator::judgeBody()
{
    // This test must come first: a malformed checksum leaves `m_expected` empty, which the next
    // test would accept as no checksum given.
    if (!m_invalidExpected.isEmpty())
        return std::unexpected(m_invalidExpected);
    if (m_expected.isEmpty())
        return {};
    const QByteArray actual = m_hash.result();
    if (actual == m_expected)
        return {};
    return std::unexpected(QStringLiteral("Checksum mismatch: expected %1, got %2")
                               .arg(QString::fromLatin1(m_expected.toHex()), QString::fromLatin1(actual.toHex())));
}

}  // namespace Net
