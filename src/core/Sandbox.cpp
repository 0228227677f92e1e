/*
 * Detects Flatpak by the information file it places at the sandbox's root.
 */
#include "core/Sandbox.h"

#include <QFileInfo>

bool isFlatpak()
{
    return QFileInfo::exists(QStringLiteral("/.flatpak-info"));
}
