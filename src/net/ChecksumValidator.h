#pragma once

#include "core/Hashing.h"
#include "net/Validator.h"

#include <QCryptographicHash>

namespace Net {

// Hashes the body; with an expected digest, rejects a body that does not match.
// An expected digest that is not hex of the algorithm's length fails every body:
// only an empty one means "no check".
class ChecksumValidator : public Validator {
public:
    explicit ChecksumValidator(QCryptographicHash::Algorithm algorithm);
    ChecksumValidator(QCryptographicHash::Algorithm algorithm, const QString& expectedHex);

    void init(QNetworkRequest& request) override;
    void write(QByteArray& chunk) override;
    void abort() override;
    std::expected<void, QString> validate(QNetworkReply& reply) override;
    bool judgesBodyAlone() const override { return true; }
    bool comparesWithDeclared() const override { return true; }
    std::expected<void, QString> judgeBody() override;

    QByteArray hash() const { return m_hash.result(); }
    QByteArray expected() const { return m_expected; }

private:
    // OpenSSL where it can: the body is hashed on the network thread.
    Hashing::Digest m_hash;
    QByteArray m_expected;
    QString m_invalidExpected;
};

}  // namespace Net
