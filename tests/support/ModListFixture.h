/*
 * A ModSpec goes through add(), which writes the jar, parses it and keeps the resulting Mod;
 * bindMetadata() can then attach provider metadata to that Mod.
 */
#pragma once

// Mods for the mod-list tests: jars with a fabric.mod.json, written into a
// folder and read back by the content layer as the mods page has them.

#include "content/Mod.h"
#include "content/ModUtils.h"
#include "core/archives/ArchiveWriter.h"
#include "platforms/Packwiz.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

// An empty name, version, authors or homepage leaves its key out of the json, so a test can build
// a mod lacking it; id is written even when empty.
struct ModSpec {
    QString id;
    QString name;
    QString version;
    QStringList authors;
    QString homepage;
    QString fileName;
};

class ModListFixture {
public:
    explicit ModListFixture(QString folder) : m_folder(std::move(folder)) {}

    // Returns null when the jar cannot be written. The fixture owns the Mod: the pointer survives
    // later add() calls, since the vector moves only the unique_ptrs, but not the fixture.
    Mod* add(const ModSpec& spec)
    {
        QJsonObject json{ { "schemaVersion", 1 }, { "id", spec.id } };
        if (!spec.name.isEmpty())
            json["name"] = spec.name;
        if (!spec.version.isEmpty())
            json["version"] = spec.version;
        if (!spec.authors.isEmpty())
            json["authors"] = QJsonArray::fromStringList(spec.authors);
        if (!spec.homepage.isEmpty())
            json["contact"] = QJsonObject{ { "homepage", spec.homepage } };
        // fileName is used as given, extension included: folder "/tmp/m" and "a.jar" give
        // "/tmp/m/a.jar".
        const QString path = m_folder + "/" + spec.fileName;
        VRKZip::ArchiveWriter jar(path);
        if (!jar.open() || !jar.addFile("fabric.mod.json", QJsonDocument(json).toJson()) || !jar.close())
            return nullptr;
        auto mod = std::make_unique<Mod>(QFileInfo(path));
        ModUtils::process(*mod, ModUtils::ProcessingLevel::Full);
        m_mods.push_back(std::move(mod));
        return m_mods.back().get();
    }

    // Provider metadata holding fileId, as a ".pw.toml" record binds it.
    static void bindMetadata(Mod* mod, const QVariant& fileId, const QString& slug)
    {
        auto meta = std::make_shared<Packwiz::V1::Mod>();
        meta->slug = slug;
        meta->name = slug;
        meta->fileId = fileId;
        // The slug doubles as project id, so mods bound with equal slugs share a project.
        meta->projectId = slug;
        mod->setMetadata(std::move(meta));
    }

private:
    QString m_folder;
    std::vector<std::unique_ptr<Mod>> m_mods;
};
