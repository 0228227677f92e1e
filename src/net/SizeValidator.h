#pragma once

#include "net/Validator.h"

#include <QtGlobal>

namespace Net {

// Rejects a body that is not the size its source declared.
class SizeValidator : public Validator {
public:
    explicit SizeValidator(qint64 expectedSize);

    void init(QNetworkRequest& request) override;
    void write(QByteArray& chunk) override;
    void abort() override;
    std::expected<void, QString> validate(QNetworkReply& reply) override;
    bool judgesBodyAlone() const override { return true; }
    bool comparesWithDeclared() const override { return true; }
    std::expected<void, QString> judgeBody() override;

private:
    qint64 m_expected = 0;
    qint64 m_received = 0;
};

}  // namespace Net
