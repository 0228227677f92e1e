#pragma once

#include "instances/InstanceServices.h"
#include "modpacks/ModpackRegistry.h"
#include "ui/FileChooser.h"
#include "ui/dialogs/ContentPromptBoxes.h"
#include "ui/dialogs/InstancePromptBoxes.h"
#include "ui/dialogs/ModpackPromptDialogs.h"
#include "ui/dialogs/ShortcutBoxes.h"

#include <functional>
#include <memory>

// The instance layer's view of the running program: the global and play-time
// settings, the icon list and the instance list of the application object. It
// also puts the instance, content and modpack layers' questions and the pack
// creation registry in place for as long as it lives.
class ApplicationInstanceServices : public InstanceServices {
public:
    struct Sources {
        std::function<SettingsObject*()> settings;
        std::function<SettingsObject*()> playTimeSettings;
        std::function<IconList*()> icons;
    };
    explicit ApplicationInstanceServices(Sources sources)
        : m_sources(std::move(sources)),
          m_prompts(std::make_unique<InstancePromptBoxes>()),
          m_shortcutBoxes(std::make_unique<ShortcutBoxes>([] { return FileChooser::get(); })),
          m_contentPrompts(std::make_unique<ContentPromptBoxes>()),
          m_modpackPrompts(std::make_unique<ModpackPromptDialogs>([this] { return m_sources.settings ? m_sources.settings() : nullptr; })),
          m_modpacks(std::make_unique<ModpackRegistry>())
    {
        InstancePrompts::install(m_prompts.get());
        ShortcutServices::install(m_shortcutBoxes.get());
        ContentPrompts::install(m_contentPrompts.get());
        ModpackPrompts::install(m_modpackPrompts.get());
        ModpackCreationRegistry::install(m_modpacks.get());
    }

    SettingsObject* settings() override { return m_sources.settings(); }
    SettingsObject* playTimeSettings() override { return m_sources.playTimeSettings(); }
    IconList* icons() override { return m_sources.icons(); }
    InstanceList* instanceList() override;
    quint32 capabilities() override;
    // Reloads and resolves a game instance's components before its game files are fetched.
    Task::Ptr createLoadAndCheckTask(BaseInstance* instance) override;

private:
    Sources m_sources;
    std::unique_ptr<InstancePromptBoxes> m_prompts;
    std::unique_ptr<ShortcutBoxes> m_shortcutBoxes;
    std::unique_ptr<ContentPromptBoxes> m_contentPrompts;
    std::unique_ptr<ModpackPromptDialogs> m_modpackPrompts;
    std::unique_ptr<ModpackRegistry> m_modpacks;
};
