#pragma once

#include "tasks/ConcurrentTask.h"
#include "game/ResourceDownloadTask.h"
#include "platforms/ModPlatform.h"
#include "platforms/ResourceAPI.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QSet>
#include <QUrl>

#include <memory>
#include <optional>

class NetJob;
class ResourceFolderModel;
namespace Net {
class Environment;
}

namespace ResourceDownload {

// The project list of one content page: pages of search results from one
// platform client, project versions and details loaded on demand, cached
// icons, and the versions the user chose, kept as pending downloads.
class ResourceModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(QString search_term READ getSearchTerm WRITE setSearchTerm)
public:
    enum SearchState : quint8 { Idle = 0, MoreAvailable = 1, ResetPending = 2, Exhausted = 3 };

    struct Services {
        Net::Environment* net = nullptr;
    };

    ResourceModel(Services services, ResourceFolderModel* folder, const ResourceAPI* api);
    ~ResourceModel() override;

    virtual QString debugName() const { return QStringLiteral("ResourceDownload (Model)"); }
    virtual QString metaEntryBase() const = 0;
    virtual QVariant installedFileId(ModPlatform::IndexedPack::Ptr pack) const;
    virtual bool excludesVersion(const ModPlatform::IndexedVersion&) const { return false; }
    virtual bool acceptsPack(ModPlatform::IndexedPack::Ptr) const { return true; }
    virtual bool acceptsVersion(const ModPlatform::IndexedVersion& version) const { return !excludesVersion(version); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QHash<int, QByteArray> roleNames() const override;

    QString getSearchTerm() const { return m_searchTerm; }
    SearchState state() const { return m_state; }
    int nextOffset() const { return m_nextOffset; }
    unsigned sortIndex() const { return m_sortIndex; }
    ResourceFolderModel* folderModel() const { return m_folder; }
    const ResourceAPI* api() const { return m_api; }

    // Stores term and sort and searches again, unless nothing changed.
    void searchWithTerm(const QString& term, unsigned sortIndex, bool filterChanged = false);
    // The search request while it runs, else null.
    Task* activeSearchTask() const;
    QList<ResourceAPI::SortingMethod> sortingMethods() const;
    std::optional<ResourceAPI::SortingMethod> currentSortMethod() const;
    ModPlatform::IndexedPack::Ptr packAt(int row) const;

signals:
    void versionListUpdated(const QModelIndex& index);
    void projectInfoUpdated(const QModelIndex& index);

public slots:
    void fetchMore(const QModelIndex& parent) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void setSearchTerm(const QString& term) { m_searchTerm = term; }

    virtual ResourceAPI::SearchArgs createSearchArguments() = 0;
    virtual ResourceAPI::VersionSearchArgs createVersionsArguments(const QModelIndex& entry) = 0;
    virtual void search();
    virtual void loadEntry(const QModelIndex& entry);

    void refresh();
    std::optional<QIcon> getIcon(QModelIndex& index, const QUrl& url);

    void addPack(ModPlatform::IndexedPack::Ptr pack, ModPlatform::IndexedVersion& version, ResourceFolderModel* packs,
                 bool isIndexed = false, QString downloadReason = QStringLiteral("standalone"),
                 QString dependentOn = QString());
    void removePack(const QString& rem);
    QList<DownloadTaskPtr> selectedPacks() const { return m_selected; }

public:
    virtual bool isPackInstalled(ModPlatform::IndexedPack::Ptr pack) const;

protected:
    void onSearchSucceeded(const QList<ModPlatform::IndexedPack>& packs);
    void onProjectFound(ModPlatform::IndexedPack::Ptr pack);
    void onSearchFailed(const QString& reason, int code);
    void onSearchAborted();
    void onVersionsLoaded(const QList<ModPlatform::IndexedVersion>& versions, const QVariant& projectId, const QModelIndex& index);
    void onProjectInfoLoaded(ModPlatform::IndexedPack::Ptr pack, const QModelIndex& index);
    void clearRows();
    void runInfoTask(const Task::Ptr& task);
    static int failedStatus(const Task::Ptr& job);

    Services m_services;
    SearchState m_state = Idle;
    int m_nextOffset = 0;
    QString m_searchTerm;
    unsigned m_sortIndex = 0;
    ResourceFolderModel* m_folder = nullptr;
    const ResourceAPI* m_api = nullptr;
    Task::Ptr m_searchTask;
    ConcurrentTask m_infoJob;
    shared_qobject_ptr<NetJob> m_iconJob;
    bool m_iconStartQueued = false;
    // Decoded icons by address, held as long as the model: the shared pixmap
    // cache is smaller than a long result list, and an evicted icon would be
    // read and decoded again on every scroll past it.
    QHash<QString, QPixmap> m_icons;
    QSet<QUrl> m_runningIcons;
    QSet<QUrl> m_failedIcons;
    QList<ModPlatform::IndexedPack::Ptr> m_packs;
    QList<DownloadTaskPtr> m_selected;
    // Shared with every request callback: false once the model is gone, so a
    // late answer never reaches a destroyed model, nor a new one at its address.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace ResourceDownload
