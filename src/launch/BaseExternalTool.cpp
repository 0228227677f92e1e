#include "launch/BaseExternalTool.h"

BaseExternalTool::BaseExternalTool(SettingsObject* settings, BaseInstance* instance, QObject* parent)
    : QObject(parent), m_instance(instance), globalSettings(settings)
{}

BaseExternalToolFactory::~BaseExternalToolFactory() = default;
