#pragma once

#include "net/Validator.h"

#include <QByteArray>
#include <QString>

// Checks a body against CurseForge's murmur2 fingerprint (decimal text). The
// fingerprint skips whitespace bytes and needs the whole body, so the body is
// kept until the transfer ends.
class Murmur2Validator : public Net::Validator {
public:
    explicit Murmur2Validator(QString expected) : m_expected(std::move(expected)) {}

    void init(QNetworkRequest&) override { m_body.clear(); }
    void write(QByteArray& chunk) override { m_body.append(chunk); }
    void abort() override { m_body.clear(); }
    std::expected<void, QString> validate(QNetworkReply& reply) override;

private:
    QString m_expected;
    QByteArray m_body;
};
