/*
 * Sorts page ids into groups by exact, case-sensitive lookup; an id in none of the three lists,
 * such as "apis", lands in group 3.
 */
#include "ui/pages/WorkspaceGroups.h"

#include <QStringList>

int workspaceGroupOf(const QString& pageId)
{
    static const QStringList overview{ "version", "managed_pack", "settings", "notes" };
    static const QStringList content{ "mods", "coremods", "nilmods", "resourcepacks", "texturepacks", "shaderpacks", "datapacks" };
    static const QStringList worlds{ "worlds", "servers", "screenshots" };
    if (overview.contains(pageId))
        return 0;
    if (content.contains(pageId))
        return 1;
    if (worlds.contains(pageId))
        return 2;
    return 3;
}
