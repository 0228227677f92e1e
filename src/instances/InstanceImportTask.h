#pragma once

#include "instances/InstanceTask.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QMap>
#include <QString>
#include <QUrl>

class QWidget;

// Makes a new instance from an archive: an instance folder archive, a Technic,
// CurseForge or Modrinth pack, from a local file or downloaded into the cache.
// The kind is recognised from the entries on a worker; the archive is unpacked into the
// staging folder and finished here or handed to the pack's creation task.
class InstanceImportTask : public InstanceTask {
    Q_OBJECT
public:
    enum class PackKind : quint8 { None = 0, InstanceArchive = 1, Technic = 2, Flame = 3, Modrinth = 4 };

    // What the entries of an archive say it is.
    struct Detection {
        PackKind kind = PackKind::None;
        // The folder to extract of an instance archive.
        QString root;
        bool readable = false;
    };

    InstanceImportTask(QUrl archiveUrl, bool trusted, QWidget* parent = nullptr,
                       QMap<QString, QString> packInfo = {});
    ~InstanceImportTask() override;

    PackKind packKind() const { return m_packKind; }
    QUrl archiveUrl() const { return m_archiveUrl; }
    bool trusted() const { return m_trusted; }
    QMap<QString, QString> packInfo() const { return m_packInfo; }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private slots:
    void processZipPack();
    void packKindDetected();
    void extractFinished();
    void permissionsFixed();

private:
    void finishInstanceArchive();
    void startTechnic();
    void startFlameCreation();
    void startModrinthCreation();
    void startCreation(InstanceTask* task, const QString& iconCandidate);

    QUrl m_archiveUrl;
    bool m_trusted = false;
    QString m_localArchive;
    Task::Ptr m_currentTask;
    Task::Ptr m_extraction;
    PackKind m_packKind = PackKind::None;
    QMap<QString, QString> m_packInfo;
    QWidget* m_dialogParent = nullptr;
    // Where the entries go: the staging folder, or its "minecraft" folder for Technic.
    QString m_extractTarget;
    QString m_root;
    QFuture<Detection> m_detection;
    QFutureWatcher<Detection> m_detectionWatcher;
    QFuture<QStringList> m_permissions;
    QFutureWatcher<QStringList> m_permissionsWatcher;
};

// Installs a pack's icon under key: an image named key (by base or whole name)
// in folder, else its "icon.png", else "overrides/icon.png". An icon file the
// key already has is replaced. False when no picture was found.
bool installIconFromFolder(const QString& folder, const QString& key);
