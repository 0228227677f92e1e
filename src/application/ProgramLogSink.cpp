#include "application/ProgramLogSink.h"

#include "launch/LogModel.h"

#include <QMetaObject>
#include <QPointer>

namespace ProgramLogSink {

namespace {

QPointer<LogModel>& model()
{
    static QPointer<LogModel> instance;
    return instance;
}

}  // namespace

void setModel(LogModel* logModel)
{
    model() = logModel;
}

void append(QtMsgType type, const QString& line)
{
    LogModel* target = model().data();
    if (!target)
        return;
    const MessageLevel level = messageLevelFromQtMsgType(type);
    QMetaObject::invokeMethod(
        target, [target, level, line] { target->append(level, line); }, Qt::QueuedConnection);
}

}  // namespace ProgramLogSink
