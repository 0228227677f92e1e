/*
 * Keeps what an external tool works on and narrows a factory's product to a detached tool.
 */
#include "game/launch/BaseExternalTool.h"

BaseExternalTool::BaseExternalTool(SettingsObject* settings, BaseInstance* instance, QObject* parent)
    : QObject(parent), m_instance(instance), globalSettings(settings)
{}

BaseExternalToolFactory::~BaseExternalToolFactory() = default;

BaseDetachedTool* BaseDetachedToolFactory::createDetachedTool(BaseInstance* instance, QObject* parent)
{
    BaseExternalTool* tool = createTool(instance, parent);
    auto* detached = qobject_cast<BaseDetachedTool*>(tool);
    // The caller only gets null for another kind of tool, so it is deleted here.
    if (!detached)
        delete tool;
    return detached;
}
