#pragma once

#include <QPromise>

#include <functional>
#include <memory>

class QObject;

// A started promise of a yes/no answer whose end reaches done(answer) on
// context's thread, through a watcher the context owns: once the context is
// gone, nobody is called. Work on another thread ends it with addResult and
// finish; an end without a result answers false.
std::shared_ptr<QPromise<bool>> answeredPromise(QObject* context, std::function<void(bool)> done);
