/*
 * Runs the full texture pack read on the item and reports the outcome through finish.
 */
#include "content/LocalTexturePackParseTask.h"

#include "content/TexturePack.h"
#include "content/TexturePackUtils.h"

void LocalTexturePackParseTask::executeTask()
{
    finish(TexturePackUtils::process(*m_item, TexturePackUtils::ProcessingLevel::Full), QStringLiteral("this is not a texture pack"));
}
