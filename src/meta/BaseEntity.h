#pragma once

#include "tasks/Task.h"
#include "meta/NetMode.h"
#include "net/BodyLimit.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <expected>
#include <memory>

namespace Meta {

class BaseEntityLoadTask;

// One metadata file as held in memory: the package index, a version list or a
// version. Knows its file name, the digest its parent lists for it, and how
// its data were obtained.
class BaseEntity {
public:
    enum class LoadStatus : quint8 { NotLoaded = 0, Local = 1, Remote = 2 };

    BaseEntity() = default;
    BaseEntity(const BaseEntity&) = delete;
    BaseEntity& operator=(const BaseEntity&) = delete;
    virtual ~BaseEntity();

    // Relative to the cache folder "meta" and to the server's base address.
    virtual QString localFilename() const = 0;
    virtual QUrl url() const;
    virtual bool isLoaded() const;
    virtual std::expected<void, QString> parse(const QJsonObject& obj) = 0;
    // Refuses names that could leave the cache folder; checked before any file
    // is touched.
    virtual std::expected<void, QString> checkFilename() const;
    // What a download of the file may hold in memory while it is parsed: a
    // version file is a manifest; the package index and version lists are
    // indexes.
    virtual Net::BodyKind bodyKind() const { return Net::BodyKind::Manifest; }

    // Whether a copy of the file lies in the local cache folder "meta".
    bool hasLocalCopy() const;
    // The folder that stops a download of this file from being saved (a
    // folder without write permission, or a file where a folder has to be);
    // empty when the file can be saved.
    QString unwritableCacheFolder() const;

    // The running load task when there is one, else a new one (not started).
    Task::Ptr loadTask(Net::Mode mode, bool force = false);

    void setSha256(const QString& sha256) { m_sha256 = sha256; }
    QString getSha256() const { return m_sha256; }
    QString getCurrentSha256ForTests() const { return m_currentSha256; }
    LoadStatus status() const { return m_loadStatus; }

private:
    friend class BaseEntityLoadTask;

    QString m_sha256;
    QString m_currentSha256;
    LoadStatus m_loadStatus = LoadStatus::NotLoaded;
    shared_qobject_ptr<BaseEntityLoadTask> m_updateTask;
    // Every load task made for this entity holds it through this; cleared
    // when the entity goes, also for tasks no longer its current one.
    std::shared_ptr<BaseEntity*> m_handle = std::make_shared<BaseEntity*>(this);
};

}  // namespace Meta
