/*
 * Finds the application through Qt's global instance on each call and keeps no pointer to it. When
 * there is no such object, the instance list is null and the capabilities are 0.
 */
#include "application/ApplicationInstanceServices.h"

#include "application/Application.h"
#include "game/MinecraftInstance.h"
#include "game/MinecraftLoadAndCheck.h"

InstanceList* ApplicationInstanceServices::instanceList()
{
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    return application ? application->instances() : nullptr;
}

quint32 ApplicationInstanceServices::capabilities()
{
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    return application ? application->capabilities() : 0;
}

Task::Ptr ApplicationInstanceServices::createLoadAndCheckTask(BaseInstance* instance)
{
    // Instances of another type get a null task, so callers have to check.
    auto* game = qobject_cast<MinecraftInstance*>(instance);
    return game ? Task::Ptr(new MinecraftLoadAndCheck(game, Net::Mode::Online)) : nullptr;
}
