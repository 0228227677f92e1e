// Stand-in until the instance pages' label lands; the merge keeps theirs.
#include "platforms/PackVersionLabel.h"

QString formatPackVersionLabel(const ModPlatform::IndexedVersion& version)
{
    QString type;
    switch (version.versionType) {
        case ModPlatform::IndexedVersionType::Release: type = QStringLiteral(" [Release]"); break;
        case ModPlatform::IndexedVersionType::Beta: type = QStringLiteral(" [Beta]"); break;
        case ModPlatform::IndexedVersionType::Alpha: type = QStringLiteral(" [Alpha]"); break;
        default: break;
    }
    // An empty number counts as contained too. A name "Foo 2.1" with number "2.1" leaves the
    // number out.
    const QString number = version.version.contains(version.versionNumber) ? QString() : version.versionNumber;
    const QString game = version.gameVersions.value(0);
    const QString forGame = game.isEmpty() || version.version.contains(game) ? QString() : QStringLiteral(" for ") + game;
    // The multi-argument arg() fills all places in a single pass, so a name that itself holds "%2"
    // is not taken for a place.
    return QStringLiteral("%1%2 — %3%4").arg(version.version, type, number, forGame);
}
