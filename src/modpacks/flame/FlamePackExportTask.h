/*
 * Declares the export task and its input. The private methods run in roughly the order in which
 * they are declared, each handing over to the next through a task's signals, and share their
 * results through the member maps. The two build methods are public and const, and read the
 * arguments and the identified files as they stand.
 */
#pragma once

#include "tasks/Task.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class MinecraftInstance;
namespace ModPlatform {
struct IndexedPack;
}

struct FlamePackExportArgs {
    QString name;
    QString version;
    QString author;
    // Lets disabled files be marked as not required.
    bool optionalFiles = false;
    // Not owned; it has to outlive the task.
    MinecraftInstance* instance = nullptr;
    QString outputPath;
    std::function<bool(const QFileInfo&)> fileFilter;
    // 0 or less leaves it out of the manifest.
    int recommendedRam = 0;
};

// Writes an instance as a CurseForge pack: "manifest.json" naming the files
// CurseForge knows, "modlist.html", and the rest under "overrides/".
class FlamePackExportTask : public Task {
    Q_OBJECT
public:
    static const QStringList IdentifiableExtensions;
    static const QString ModListLineTemplate;

    explicit FlamePackExportTask(FlamePackExportArgs args);
    ~FlamePackExportTask() override;

    QByteArray buildManifest() const;
    QByteArray buildModList() const;

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    // A file that was hashed and waits for a match.
    struct FingerprintedFile {
        QString name;
        QString path;
        bool enabled = true;
        bool isMod = true;
    };
    // A file whose project and file ids are known.
    struct IdentifiedFile {
        int projectId = 0;
        int fileId = 0;
        bool enabled = true;
        bool isMod = true;
        QString name;
        QString slug;
        QString authors;
    };

    // Lists the game folder on a worker, then collectFiles.
    void searchFiles();
    void collectFiles();
    void hashFiles();
    void lookUpFingerprints();
    void readFingerprintReply(QByteArray* reply);
    void lookUpProjects();
    void readProjectReply(const ModPlatform::IndexedPack& project);
    void readProjectsReply(QByteArray* reply);
    void applyProject(const ModPlatform::IndexedPack& project);
    void writeArchive();
    void attachStep(Task* task);

    FlamePackExportArgs m_args;
    QDir m_gameRoot;
    QFileInfoList m_files;
    // Keyed by the hash as decimal text.
    QMap<QString, FingerprintedFile> m_pendingByFingerprint;
    // Keyed by absolute path.
    QMap<QString, IdentifiedFile> m_identifiedByPath;
    // The step that abort acts on; holding it here keeps it alive while it runs.
    Task::Ptr m_currentTask;
    bool m_hashingStarted = false;
};
