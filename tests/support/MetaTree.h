#pragma once

// A tree of files in the metadata service's format ("index.json", one
// "<uid>/index.json" per package and one "<uid>/<version>.json" per version,
// each parent listing its children's sha256), to be served by the tests' HTTP
// server or written as a local "meta" cache. Header-only, Qt Core alone, so
// the benchmarks can use it too.

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class MetaTree {
public:
    // The version file must hold "uid" and "version"; the list entry copies
    // its "releaseTime", "type", "requires" and "conflicts" and adds extras.
    void addVersion(const QJsonObject& versionFile, const QJsonObject& listExtras = {})
    {
        const QString uid = versionFile.value("uid").toString();
        Package& package = m_packages[uid];
        if (package.name.isEmpty())
            package.name = versionFile.value("name").toString();
        package.versions.append({ versionFile, listExtras });
    }

    // Overrides the package name the index and the list give.
    void setPackageName(const QString& uid, const QString& name) { m_packages[uid].name = name; }

    QStringList uids() const { return m_packages.keys(); }

    static QByteArray compact(const QJsonObject& object) { return QJsonDocument(object).toJson(QJsonDocument::Compact); }

    static QString sha256(const QByteArray& data)
    {
        return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
    }

    QByteArray versionFile(const QString& uid, const QString& version) const
    {
        for (const auto& entry : m_packages.value(uid).versions) {
            if (entry.file.value("version").toString() == version)
                return compact(entry.file);
        }
        return {};
    }

    QByteArray list(const QString& uid) const
    {
        const Package package = m_packages.value(uid);
        QJsonArray versions;
        for (const auto& entry : package.versions) {
            QJsonObject item{ { "version", entry.file.value("version") },
                              { "sha256", sha256(compact(entry.file)) } };
            for (const char* key : { "releaseTime", "type", "requires", "conflicts", "volatile" }) {
                if (entry.file.contains(key))
                    item.insert(key, entry.file.value(key));
            }
            for (auto extra = entry.listExtras.begin(); extra != entry.listExtras.end(); ++extra)
                item.insert(extra.key(), extra.value());
            versions.append(item);
        }
        return compact({ { "formatVersion", 1 }, { "uid", uid }, { "name", package.name }, { "versions", versions } });
    }

    QByteArray index() const
    {
        QJsonArray packages;
        for (auto package = m_packages.begin(); package != m_packages.end(); ++package)
            packages.append(QJsonObject{
                { "uid", package.key() }, { "name", package->name }, { "sha256", sha256(list(package.key())) } });
        return compact({ { "formatVersion", 1 }, { "packages", packages } });
    }

    // Every file by its path relative to the service's base address.
    QMap<QString, QByteArray> files() const
    {
        QMap<QString, QByteArray> result{ { "index.json", index() } };
        for (auto package = m_packages.begin(); package != m_packages.end(); ++package) {
            result.insert(package.key() + "/index.json", list(package.key()));
            for (const auto& entry : package->versions) {
                const QString version = entry.file.value("version").toString();
                result.insert(package.key() + "/" + version + ".json", compact(entry.file));
            }
        }
        return result;
    }

    // Serves every file under the prefix (on a TestHttpServer).
    template <class Server>
    void serve(Server& server, const QString& prefix = QStringLiteral("/v1/")) const
    {
        const auto all = files();
        for (auto file = all.begin(); file != all.end(); ++file)
            server.setResponse((prefix + file.key()).toUtf8(),
                               Server::Response::ok(file.value(), "application/json"));
    }

    // Writes the tree as a local metadata cache folder.
    bool writeTo(const QString& metaFolder) const
    {
        const auto all = files();
        for (auto file = all.begin(); file != all.end(); ++file) {
            const QString path = QDir(metaFolder).filePath(file.key());
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile out(path);
            if (!out.open(QIODevice::WriteOnly) || out.write(file.value()) != file.value().size())
                return false;
        }
        return true;
    }

    // The game at 1.21.11 with its libraries, LWJGL, the Fabric intermediary
    // mappings and the Fabric loader; the game's version file gets the extra
    // fields given (traits, say).
    static MetaTree game(const QJsonObject& gameExtras = {})
    {
        MetaTree tree;
        QJsonObject gameVersion = minecraftVersion();
        for (auto extra = gameExtras.begin(); extra != gameExtras.end(); ++extra)
            gameVersion.insert(extra.key(), extra.value());
        tree.addVersion(gameVersion, { { "recommended", true } });
        tree.addVersion(lwjglVersion({ QJsonObject{ { "name", "org.lwjgl:lwjgl:3.3.3" } },
                                       QJsonObject{ { "name", "org.lwjgl:lwjgl-glfw:3.3.3" } } }),
                        { { "recommended", true } });
        tree.addVersion(intermediaryVersion({ QJsonObject{ { "name", "net.fabricmc:intermediary:1.21.11" },
                                                           { "url", "https://maven.fabricmc.net/" } } }),
                        { { "recommended", true } });
        tree.addVersion(fabricLoaderVersion("net.fabricmc.loader.impl.launch.knot.KnotClient",
                                            { QJsonObject{ { "name", "net.fabricmc:fabric-loader:0.18.1" },
                                                           { "url", "https://maven.fabricmc.net/" } } }),
                        { { "recommended", true } });
        return tree;
    }

    // LWJGL 3.3.3 with these libraries.
    static QJsonObject lwjglVersion(const QJsonArray& libraries)
    {
        return { { "formatVersion", 1 },
                 { "uid", "org.lwjgl3" },
                 { "version", "3.3.3" },
                 { "name", "LWJGL 3" },
                 { "order", -1 },
                 { "type", "release" },
                 { "releaseTime", "2023-09-30T00:00:00Z" },
                 { "volatile", true },
                 { "libraries", libraries } };
    }

    // The Fabric intermediary mappings of 1.21.11 with these libraries.
    static QJsonObject intermediaryVersion(const QJsonArray& libraries)
    {
        return { { "formatVersion", 1 },
                 { "uid", "net.fabricmc.intermediary" },
                 { "version", "1.21.11" },
                 { "name", "Intermediary Mappings" },
                 { "order", 11 },
                 { "type", "release" },
                 { "releaseTime", "2025-12-09T10:00:00Z" },
                 { "volatile", true },
                 { "requires", QJsonArray{ QJsonObject{ { "uid", "net.minecraft" }, { "equals", "1.21.11" } } } },
                 { "libraries", libraries } };
    }

    // Fabric loader 0.18.1 with this main class and these libraries.
    static QJsonObject fabricLoaderVersion(const QString& mainClass, const QJsonArray& libraries)
    {
        return { { "formatVersion", 1 },
                 { "uid", "net.fabricmc.fabric-loader" },
                 { "version", "0.18.1" },
                 { "name", "Fabric Loader" },
                 { "order", 10 },
                 { "type", "release" },
                 { "releaseTime", "2025-11-20T00:00:00Z" },
                 { "mainClass", mainClass },
                 { "requires", QJsonArray{ QJsonObject{ { "uid", "net.fabricmc.intermediary" } } } },
                 { "libraries", libraries } };
    }

    // The game tree with two older game versions (one a snapshot) and Fabric
    // loader versions made for 1.21.11 and for the older game 1.12.2, beside
    // the loader version made for any game.
    static MetaTree gameWithLoaders()
    {
        MetaTree tree = game();
        tree.addVersion(plainVersion("net.minecraft", "1.20.1", "2023-06-12", "release"));
        tree.addVersion(plainVersion("net.minecraft", "25w41a", "2025-10-07", "snapshot"));
        tree.addVersion(plainVersion("net.fabricmc.fabric-loader", "0.17.3", "2025-08-01", "release", "1.21.11"));
        tree.addVersion(plainVersion("net.fabricmc.fabric-loader", "0.9.0", "2020-08-01", "release", "1.12.2"));
        return tree;
    }

    // A version file without content; made for that game version when given.
    static QJsonObject plainVersion(const QString& uid, const QString& version, const QString& releaseDay,
                                    const QString& type, const QString& forGame = {})
    {
        QJsonObject file{ { "formatVersion", 1 }, { "uid", uid }, { "version", version }, { "type", type },
                          { "releaseTime", releaseDay + "T00:00:00Z" } };
        if (!forGame.isEmpty())
            file.insert("requires", QJsonArray{ QJsonObject{ { "uid", "net.minecraft" }, { "equals", forGame } } });
        return file;
    }

    // The game alone, under a package name of the caller's choice.
    static MetaTree minecraftOnly(const QString& packageName = QStringLiteral("Minecraft"))
    {
        MetaTree tree;
        QJsonObject version = minecraftVersion(false);
        tree.addVersion(version, { { "recommended", true } });
        tree.setPackageName("net.minecraft", packageName);
        return tree;
    }

    // The game's version file; with details, its jar, a library and LWJGL.
    static QJsonObject minecraftVersion(bool details = true)
    {
        QJsonObject version{ { "formatVersion", 1 },
                             { "uid", "net.minecraft" },
                             { "version", "1.21.11" },
                             { "name", "Minecraft" },
                             { "releaseTime", "2025-12-09T10:00:00Z" },
                             { "type", "release" },
                             { "mainClass", "net.minecraft.client.main.Main" },
                             { "order", -2 } };
        if (details) {
            version.insert("mainJar", QJsonObject{ { "name", "com.mojang:minecraft:1.21.11:client" } });
            version.insert("libraries", QJsonArray{ QJsonObject{ { "name", "com.mojang:brigadier:1.3.10" } } });
            version.insert("requires", QJsonArray{ QJsonObject{ { "uid", "org.lwjgl3" }, { "suggests", "3.3.3" } } });
            version.insert("minecraftArguments", "--username ${auth_player_name} --version ${version_name}");
        }
        return version;
    }

private:
    struct Entry {
        QJsonObject file;
        QJsonObject listExtras;
    };
    struct Package {
        QString name;
        QList<Entry> versions;
    };
    QMap<QString, Package> m_packages;
};
