/*
 * Links a promise that any thread may finish to a callback, through a QFutureWatcher that deletes
 * itself once it has answered.
 */
#include "core/AnsweredPromise.h"

#include <QFutureWatcher>

std::shared_ptr<QPromise<bool>> answeredPromise(QObject* context, std::function<void(bool)> done)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    if (context && done) {
        // The watcher goes with its context, and with it the answer.
        auto* watcher = new QFutureWatcher<bool>(context);
        QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
            watcher->deleteLater();
            const QFuture<bool> future = watcher->future();
            done(future.resultCount() > 0 && future.result());
        });
        // Set after the connection is made, so that an early finish can't be missed.
        watcher->setFuture(promise->future());
    }
    return promise;
}
