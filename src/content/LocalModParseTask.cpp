#include "content/LocalModParseTask.h"

#include "content/Mod.h"
#include "content/ModUtils.h"

LocalModParseTask::LocalModParseTask(int token, ResourceLayout type, const QFileInfo& modFile)
    : ContentParseTask(token), m_type(type), m_modFile(modFile), m_result(std::make_shared<Result>())
{
}

void LocalModParseTask::executeTask()
{
    // The layout is read anew from the file: it may have changed since the scan.
    Mod mod(m_modFile);
    ModUtils::process(mod, ModUtils::ProcessingLevel::Full);
    m_result->details = mod.details();
    finish(true);
}
