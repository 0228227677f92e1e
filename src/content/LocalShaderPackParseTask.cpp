/*
 * Hands the outcome of the shader pack check to finish with its failure text.
 */
#include "content/LocalShaderPackParseTask.h"

#include "content/ShaderPack.h"
#include "content/ShaderPackUtils.h"

void LocalShaderPackParseTask::executeTask()
{
    finish(ShaderPackUtils::process(*m_item), QStringLiteral("this is not a shader pack"));
}
