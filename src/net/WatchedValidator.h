#pragma once

#include "net/Validator.h"

#include <atomic>
#include <memory>

namespace Net {

// Passes everything to the validator it holds and notes when it refuses the
// body, so a request can tell a refused body from a failed transfer.
class WatchedValidator : public Validator {
public:
    WatchedValidator(Validator* inner, std::shared_ptr<std::atomic_bool> refused);

    void init(QNetworkRequest& request) override;
    void write(QByteArray& chunk) override;
    void abort() override;
    std::expected<void, QString> validate(QNetworkReply& reply) override;
    bool judgesBodyAlone() const override;
    std::expected<void, QString> judgeBody() override;

private:
    std::expected<void, QString> noted(std::expected<void, QString> verdict);

    std::unique_ptr<Validator> m_inner;
    std::shared_ptr<std::atomic_bool> m_refused;
};

}  // namespace Net
