#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>

namespace Technic {

// A Solder server's answer for a pack: the builds it offers.
struct SolderPack {
    QString recommended;
    QString latest;
    QList<QString> builds;
};

// A Solder server's answer for one build: its game version and mod archives.
struct SolderPackBuild {
    struct Mod {
        QString name;
        QString version;
        QString md5;
        QString url;
    };

    QString minecraft;
    QList<Mod> mods;
};

using SolderPackMod = SolderPackBuild::Mod;

// Both fill the record (appending to its lists) and stop at the first error;
// what was read before the error stays in the record.
std::expected<void, QString> readSolderPack(SolderPack& pack, const QJsonObject& object);
std::expected<void, QString> readSolderPackBuild(SolderPackBuild& build, const QJsonObject& object);

}  // namespace Technic
