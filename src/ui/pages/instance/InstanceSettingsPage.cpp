#include "ui/pages/instance/InstanceSettingsPage.h"

#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "ui/instance/InstanceWindowServices.h"

InstanceSettingsPage::InstanceSettingsPage(MinecraftInstance* instance, QWidget* parent)
    : MinecraftSettingsWidget(instance, parent), m_instance(instance)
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
