#include "content/LocalModParseTask.h"

#include "content/Mod.h"
#include "content/ModUtils.h"

LocalModParseTask::LocalModParseTask(int token, ResourceLayout type, const QFileInfo& modFile)
    : Task(false), m_token(token), m_type(type), m_modFile(modFile), m_result(std::make_shared<Result>())
{
}

bool LocalModParseTask::abort()
{
    m_aborted.exchange(true);
    return true;
}

void LocalModParseTask::executeTask()
{
    Mod mod(m_modFile);
    ModUtils::process(mod, ModUtils::ProcessingLevel::Full);
    m_result->details = mod.details();
    if (m_aborted)
        emitAborted();
    else
        emitSucceeded();
}
