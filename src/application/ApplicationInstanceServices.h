#pragma once

#include "instances/InstanceServices.h"

#include <functional>

// The instance layer's view of the running program: the global and play-time
// settings and the icon list of the application object.
class ApplicationInstanceServices : public InstanceServices {
public:
    struct Sources {
        std::function<SettingsObject*()> settings;
        std::function<SettingsObject*()> playTimeSettings;
        std::function<IconList*()> icons;
    };
    explicit ApplicationInstanceServices(Sources sources) : m_sources(std::move(sources)) {}

    SettingsObject* settings() override { return m_sources.settings(); }
    SettingsObject* playTimeSettings() override { return m_sources.playTimeSettings(); }
    IconList* icons() override { return m_sources.icons(); }

private:
    Sources m_sources;
};
