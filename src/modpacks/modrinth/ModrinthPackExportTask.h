#pragma once

#include "tasks/Task.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class MinecraftInstance;

// Writes an instance as a Modrinth pack: an index of the files a permitted
// host serves, the rest of the game folder under "overrides/".
class ModrinthPackExportTask : public Task {
    Q_OBJECT
public:
    struct IndexEntry {
        QString sha1;
        QString sha512;
        QString url;
        qint64 size = 0;
        quint8 side = 0;
    };
    static const QStringList ContentFolders;
    static const QStringList ContentExtensions;

    ModrinthPackExportTask(QString name, QString version, QString summary, bool optionalFiles,
                           MinecraftInstance* instance, QString output, std::function<bool(const QFileInfo&)> filter);
    ~ModrinthPackExportTask() override;

    QByteArray buildIndex() const;

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    // Lists the game folder on a worker, then collectFiles.
    void searchFiles();
    void collectFiles();
    void hashCandidates();
    void lookUpDigests();
    void readLookupReply(QByteArray* reply);
    void writeArchive();

    QString m_name;
    QString m_version;
    QString m_summary;
    bool m_optionalFiles = false;
    MinecraftInstance* m_instance = nullptr;
    QString m_output;
    std::function<bool(const QFileInfo&)> m_filter;
    QDir m_gameRoot;
    QFileInfoList m_exportFiles;
    QMap<QString, QString> m_unresolvedDigests;
    QMap<QString, IndexEntry> m_indexEntries;
    Task::Ptr m_currentTask;
    bool m_hashingStarted = false;
    std::shared_ptr<std::atomic_bool> m_cancelled = std::make_shared<std::atomic_bool>(false);
};
