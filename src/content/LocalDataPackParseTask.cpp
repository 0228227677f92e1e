/*
 * Runs the full read of the pack item inside executeTask and turns its boolean result into the
 * task's success or failure.
 */
#include "content/LocalDataPackParseTask.h"

#include "content/DataPack.h"
#include "content/DataPackUtils.h"

LocalDataPackParseTask::LocalDataPackParseTask(int token, DataPack& pack) : Task(false), m_token(token), m_pack(&pack) {}

void LocalDataPackParseTask::executeTask()
{
    if (DataPackUtils::process(m_pack, DataPackUtils::ProcessingLevel::Full))
        emitSucceeded();
    else
        emitFailed(QStringLiteral("process failed"));
}
