#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

namespace LegacyFTB {

// Which list a pack came from; private packs live in another folder of the
// service.
enum class PackSource : int {
    Public = 0,
    ThirdParty = 1,
    Private = 2,
};

// One pack of the legacy FTB lists, read from the attributes of its element.
struct Modpack {
    QString name;
    QString description;
    QString author;
    QStringList oldVersions;
    QString version;
    QString mcVersion;
    QString mods;
    QString logo;
    QString dir;
    QString url;
    bool hadEmptyVersions = false;
    bool broken = false;
    PackSource source = PackSource::Public;
    QString packCode;
};

using ModpackList = QList<Modpack>;

}  // namespace LegacyFTB

Q_DECLARE_METATYPE(LegacyFTB::Modpack)
Q_DECLARE_METATYPE(LegacyFTB::ModpackList)
