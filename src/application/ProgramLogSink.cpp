#include "application/ProgramLogSink.h"

#include "launch/LogModel.h"

#include <QMetaObject>
#include <QMutex>
#include <QPointer>

#include <memory>

namespace ProgramLogSink {

namespace {

QPointer<LogModel>& model()
{
    static QPointer<LogModel> instance;
    return instance;
}

// Lines wait for the model's thread in batches: one queued call takes all
// that gathered by the time it runs. A call (and a wake-up of the event
// loop) per line was a large part of logging a line.
struct Batch {
    QList<LogModel::Line> lines;
};

QMutex& batchMutex()
{
    static QMutex mutex;
    return mutex;
}

// The batch a queued call will take; null when none is waiting.
std::shared_ptr<Batch>& openBatch()
{
    static std::shared_ptr<Batch> batch;
    return batch;
}

void deliver(LogModel* target, const std::shared_ptr<Batch>& batch)
{
    QList<LogModel::Line> lines;
    {
        QMutexLocker lock(&batchMutex());
        if (openBatch() == batch)
            openBatch().reset();
        lines.swap(batch->lines);
    }
    target->append(std::move(lines));
}

}  // namespace

void setModel(LogModel* logModel)
{
    QMutexLocker lock(&batchMutex());
    model() = logModel;
    // Lines already queued still go to the model they were logged for.
    openBatch().reset();
}

void append(QtMsgType type, const QString& line)
{
    QMutexLocker lock(&batchMutex());
    LogModel* target = model().data();
    if (!target)
        return;
    std::shared_ptr<Batch>& batch = openBatch();
    if (!batch) {
        batch = std::make_shared<Batch>();
        QMetaObject::invokeMethod(
            target, [target, batch] { deliver(target, batch); }, Qt::QueuedConnection);
    }
    batch->lines.append(LogModel::Line{ messageLevelFromQtMsgType(type), line });
}

}  // namespace ProgramLogSink
