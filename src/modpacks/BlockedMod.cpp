/*
 * Prints a BlockedMod to a debug stream as one braced group and restores the stream's formatting
 * afterwards.
 */
#include "modpacks/BlockedMod.h"

#include <QDebug>

QDebug operator<<(QDebug debug, const BlockedMod& mod)
{
    const QDebugStateSaver saver(debug);
    debug.nospace() << "{ name: " << mod.name << ", websiteUrl: " << mod.websiteUrl << ", hash: " << mod.hash
                    << ", matched: " << mod.matched << ", localPath: " << mod.localPath << "}";
    return debug;
}
