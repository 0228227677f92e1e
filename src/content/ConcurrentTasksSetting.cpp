/*
 * Looks the setting up on each call; text that is no number converts to 0 and so also gives 6.
 */
#include "content/ConcurrentTasksSetting.h"

#include "core/settings/SettingsObject.h"
#include "instances/InstanceServices.h"

int concurrentTasksSetting()
{
    if (SettingsObject* settings = InstanceServices::get()->settings()) {
        const int configured = settings->get(QStringLiteral("NumberOfConcurrentTasks")).toInt();
        if (configured > 0)
            return configured;
    }
    return 6;
}
