#include "ui/pages/instance/InstancePageProvider.h"

#include "game/MinecraftInstance.h"
#include "ui/pages/instance/LogPage.h"
#include "ui/pages/instance/NotesPage.h"
#include "ui/pages/instance/OtherLogsPage.h"
#include "ui/pages/instance/ServersPage.h"

// Rows of pages still to come (version, managed pack, the content folders,
// worlds, screenshots, settings) join this list in their places.
QList<BasePage*> InstancePageProvider::getPages()
{
    QList<BasePage*> pages;
    pages.append(new LogPage(m_instance));
    pages.append(new NotesPage(m_instance));
    pages.append(new ServersPage(m_instance));
    pages.append(new OtherLogsPage(QStringLiteral("logs"), tr("Other Logs"), QStringLiteral("Other-Logs"), m_instance));
    return pages;
}

QString InstancePageProvider::dialogTitle()
{
    return tr("Edit Instance (%1)").arg(m_instance->name());
}
