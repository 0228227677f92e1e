#include "ui/pages/instance/InstanceSettingsPage.h"

#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "game/steps/LaunchStepServices.h"
#include "java/install/JavaEnvironment.h"
#include "meta/MetaEnvironment.h"
#include "ui/FileChooser.h"
#include "ui/SettingsServices.h"
#include "ui/WindowOpeners.h"
#include "ui/instance/InstanceWindowServices.h"

namespace {
// Looked up here until the instance window hands its pages their services.
UiServices lookedUpServices()
{
    UiServices services;
    services.settings = SettingsServices::get();
    services.files = FileChooser::get();
    services.launchSteps = LaunchStepServices::get();
    services.java = JavaEnvironment::get();
    services.meta = Meta::MetaEnvironment::get();
    services.openers = WindowOpeners::installed();
    return services;
}
}  // namespace

InstanceSettingsPage::InstanceSettingsPage(MinecraftInstance* instance, QWidget* parent)
    : MinecraftSettingsWidget(lookedUpServices(), instance, parent), m_instance(instance)
{
    // Pending edits go before the launcher settings open; inherited values
    // show again once they were applied.
    InstanceWindowServices* services = InstanceWindowServices::get();
    connect(services, &InstanceWindowServices::globalSettingsAboutToOpen, this, [this] { apply(); });
    connect(services, &InstanceWindowServices::globalSettingsApplied, this, [this] { loadSettings(); });
}

bool InstanceSettingsPage::apply()
{
    SettingsObjectPtr settings = m_instance->settings();
    settings->suspendSave();
    saveSettings();
    settings->resumeSave();
    return true;
}
