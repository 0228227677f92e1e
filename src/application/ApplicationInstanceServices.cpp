#include "application/ApplicationInstanceServices.h"

#include "application/Application.h"

InstanceList* ApplicationInstanceServices::instanceList()
{
    auto* application = qobject_cast<Application*>(QCoreApplication::instance());
    return application ? application->instances() : nullptr;
}
