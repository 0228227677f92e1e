#pragma once

#include "net/Validator.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <expected>
#include <functional>
#include <memory>

class QNetworkReply;
class QObject;
class QNetworkRequest;

namespace Net {

// Where the body of a reply goes. A sink owns its validators and drives them.
class Sink {
public:
    enum class StartState : std::uint8_t { Proceed = 0, Satisfied = 1 };

    virtual ~Sink() = default;

    virtual std::expected<StartState, QString> init(QNetworkRequest& request) = 0;
    virtual std::expected<void, QString> write(QByteArray& chunk) = 0;
    virtual std::expected<void, QString> finalize(QNetworkReply& reply) = 0;
    virtual void abort() = 0;
    virtual bool hasLocalData() = 0;
    // Whether the body stays in the sink for whoever made the request, to be
    // read once its job ends; a job lets go of other finished requests at once.
    virtual bool keepsBody() const { return false; }
    // Whether the last failed write refused the body itself (past its
    // bound): the same body would come again, so it is not fetched again.
    virtual bool refusedBody() const { return false; }
    // Whether the last failure was a full disk: fetching again cannot help,
    // and it is no network error.
    virtual bool diskFull() const { return false; }

    // A sink may hand what write() took to another thread. backlog() is what
    // it still holds; whenWritten() calls then on context's thread once at
    // most `limit` bytes are left (at once when that already holds), and
    // never once context is gone. context owns the sink or outlives it.
    virtual qint64 backlog() const { return 0; }
    // The length the reply's headers declare for the body (-1: none), told
    // before its first chunk; a hint only, the body may differ.
    virtual void expectLength(qint64 length) { Q_UNUSED(length); }
    virtual void whenWritten(QObject* context, qint64 limit, std::function<void()> then)
    {
        Q_UNUSED(context);
        Q_UNUSED(limit);
        then();
    }

    // finalize() for a sink that may commit on another thread, called once
    // the reply has ended (the sink waits for its own writing): then gets the
    // outcome on context's thread (at once here), never once the sink was
    // aborted or context is gone. The reply lives until then is called.
    virtual void finalizeLater(QNetworkReply& reply, QObject* context,
                               std::function<void(std::expected<void, QString>)> then)
    {
        Q_UNUSED(context);
        then(finalize(reply));
    }

    void addValidator(Validator* validator)
    {
        if (validator)
            validators.append(std::shared_ptr<Validator>(validator));
    }

protected:
    void initAllValidators(QNetworkRequest& request)
    {
        for (const auto& v : validators)
            v->init(request);
    }
    void writeAllValidators(QByteArray& chunk)
    {
        for (const auto& v : validators)
            v->write(chunk);
    }
    void abortAllValidators()
    {
        for (const auto& v : validators)
            v->abort();
    }
    std::expected<void, QString> finalizeAllValidators(QNetworkReply& reply)
    {
        for (const auto& v : validators) {
            if (auto result = v->validate(reply); !result)
                return result;
        }
        return {};
    }

    QList<std::shared_ptr<Validator>> validators;
};

}  // namespace Net
