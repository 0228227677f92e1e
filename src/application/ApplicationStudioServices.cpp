/*
 * Passes requests for an instance's tools on to the shared opener, adding the application's own
 * tool context.
 */
#include "application/ApplicationStudioServices.h"

#include "application/Application.h"
#include "tools/InstanceStudio.h"
#include "tools/ToolContext.h"

void ApplicationStudioServices::showInstanceTools(QWidget* parent, MinecraftInstance* instance, const QString& section)
{
    Quorvale::showInstanceTools(m_application->toolContext(), parent, instance, section);
}
