#include "platforms/PackVersionLabel.h"

#include <QObject>

namespace {

QString typeName(ModPlatform::IndexedVersionType type)
{
    switch (type) {
        case ModPlatform::IndexedVersionType::Release:
            return QStringLiteral("Release");
        case ModPlatform::IndexedVersionType::Beta:
            return QStringLiteral("Beta");
        case ModPlatform::IndexedVersionType::Alpha:
            return QStringLiteral("Alpha");
        default:
            return {};
    }
}

}  // namespace

QString formatPackVersionLabel(const ModPlatform::IndexedVersion& version)
{
    const QString typePart = version.versionType == ModPlatform::IndexedVersionType::Unknown
                                 ? QString()
                                 : QStringLiteral(" [%1]").arg(typeName(version.versionType));
    const QString numberPart = version.version.contains(version.versionNumber) ? QString() : version.versionNumber;

    QString gamePart;
    for (const QString& gameVersion : version.gameVersions) {
        if (version.version.contains(gameVersion)) {
            // A game version the name already states makes any other redundant.
            gamePart.clear();
            break;
        }
        if (gamePart.isEmpty())
            gamePart = QObject::tr(" for %1").arg(gameVersion);
    }
    return QStringLiteral("%1%2 — %3%4").arg(version.version, gamePart, numberPart, typePart);
}
