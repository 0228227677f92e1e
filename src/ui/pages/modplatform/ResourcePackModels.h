#pragma once

#include "meta/MetaVersionList.h"
#include "ui/pages/modplatform/ResourceModel.h"

#include <QTimer>

namespace Meta {
class MetaEnvironment;
}

namespace ResourceDownload {

// The search models of the four pack kinds: each sets its kind, and data packs their loader flag.
class ResourcePackResourceModel : public ResourceModel {
    Q_OBJECT
public:
    ResourcePackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName, QString metaEntryBase);
    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }

public slots:
    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& entry) override;

private:
    QString m_debugName;
    QString m_metaEntryBase;
};

class ShaderPackResourceModel : public ResourceModel {
    Q_OBJECT
public:
    ShaderPackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName, QString metaEntryBase);
    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }

public slots:
    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& entry) override;

private:
    QString m_debugName;
    QString m_metaEntryBase;
};

class DataPackResourceModel : public ResourceModel {
    Q_OBJECT
public:
    DataPackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName, QString metaEntryBase);
    QString debugName() const override { return m_debugName; }
    QString metaEntryBase() const override { return m_metaEntryBase; }

public slots:
    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& entry) override;

private:
    QString m_debugName;
    QString m_metaEntryBase;
};

// Texture packs: resource packs of the game versions up to 1.6. A search waits,
// as a step of its own, for the game's version list (at most waitLimitMs).
class TexturePackResourceModel : public ResourcePackResourceModel {
    Q_OBJECT
public:
    // The game's version list comes from the metadata.
    struct Services {
        Net::Environment* net = nullptr;
        Meta::MetaEnvironment* meta = nullptr;
    };

    TexturePackResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api, QString debugName, QString metaEntryBase);

    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& entry) override;
    void search() override;

    // Whether a search waits for the version list.
    bool waitingForVersionListForTests() const { return m_waiting; }
    // The game versions every texture-pack search carries; filled once per process.
    static const QList<Version>& textureVersions();
    static void resetTextureVersionsForTests();

    int waitLimitMs = 4000;

protected:
    Meta::VersionList::Ptr m_versionList;
    Task::Ptr m_versionListLoadTask;

private:
    void endWait();

    bool m_waiting = false;
    QTimer m_waitTimer;
    QMetaObject::Connection m_waitConnection;
};

// CurseForge texture packs: the instance's own game version, and no file without an address.
class FlameTexturePackModel : public TexturePackResourceModel {
    Q_OBJECT
public:
    FlameTexturePackModel(Services services, ResourceFolderModel* folder);

    bool excludesVersion(const ModPlatform::IndexedVersion& version) const override { return version.downloadUrl.isEmpty(); }
    ResourceAPI::SearchArgs createSearchArguments() override;
    ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& entry) override;
};

}  // namespace ResourceDownload
