/*
 * Keeps a tool's instance and settings pointers, and narrows a factory's general tool to a
 * detached one or null.
 */
#include "launch/BaseExternalTool.h"

BaseExternalTool::BaseExternalTool(SettingsObject* settings, BaseInstance* instance, QObject* parent)
    : QObject(parent), m_instance(instance), globalSettings(settings)
{}

BaseExternalToolFactory::~BaseExternalToolFactory() = default;

BaseDetachedTool* BaseDetachedToolFactory::createDetachedTool(BaseInstance* instance, QObject* parent)
{
    return createToolOf<BaseDetachedTool>(instance, parent);
}
