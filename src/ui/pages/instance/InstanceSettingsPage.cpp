#include "ui/pages/instance/InstanceSettingsPage.h"

#include "core/settings/SettingsObject.h"
#include "game/MinecraftInstance.h"
#include "ui/instance/InstanceWindowServices.h"

InstanceSettingsPage::InstanceSettingsPage(MinecraftInstance* instance, const UiServices& services, QWidget* parent)
    : MinecraftSettingsWidget(services, instance, parent), m_instance(instance)
{
    // Pending edits go before the launcher settings open; inherited values
    // show again once they were applied.
    Q_ASSERT(services.instanceWindow);
    connect(services.instanceWindow, &InstanceWindowServices::globalSettingsAboutToOpen, this, [this] { apply(); });
    connect(services.instanceWindow, &InstanceWindowServices::globalSettingsApplied, this, [this] { loadSettings(); });
}

bool InstanceSettingsPage::apply()
{
    SettingsObjectPtr settings = m_instance->settings();
    settings->suspendSave();
    saveSettings();
    settings->resumeSave();
    return true;
}
