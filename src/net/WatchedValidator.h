#pragma once

#include "net/Validator.h"

#include <atomic>
#include <memory>

namespace Net {

// What refused a request's body: nothing, a check of its content, or a
// comparison with what was declared for the file.
enum class BodyRefusal : int { None, Content, Declared };

// Passes everything to the validator it holds and notes when it refuses the
// body, so a request can tell a refused body from a failed transfer.
class WatchedValidator : public Validator {
public:
    WatchedValidator(Validator* inner, std::shared_ptr<std::atomic<BodyRefusal>> refused);

    void init(QNetworkRequest& request) override;
    void write(QByteArray& chunk) override;
    void abort() override;
    std::expected<void, QString> validate(QNetworkReply& reply) override;
    bool judgesBodyAlone() const override;
    bool comparesWithDeclared() const override;
    std::optional<BodyLimit> keepsBodyUpTo() const override { return m_inner->keepsBodyUpTo(); }
    std::expected<void, QString> judgeBody() override;

private:
    std::expected<void, QString> noted(std::expected<void, QString> verdict);

    std::unique_ptr<Validator> m_inner;
    std::shared_ptr<std::atomic<BodyRefusal>> m_refused;
};

}  // namespace Net
