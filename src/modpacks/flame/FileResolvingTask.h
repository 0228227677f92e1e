#pragma once

#include "tasks/Task.h"
#include "modpacks/flame/FlameManifest.h"

#include <QByteArray>
#include <QHash>

namespace Flame {

// Fills a manifest's files from the CurseForge API: the file records, a
// Modrinth download for files CurseForge does not hand out, and the projects.
// At most three requests, one after the other. The answers of a large pack
// are read on a worker; what they fill is written on the task's thread.
class FileResolvingTask : public Task {
    Q_OBJECT
public:
    explicit FileResolvingTask(const Flame::Manifest& manifest);

    bool canAbort() const override { return true; }
    const Flame::Manifest& resolvedManifest() const { return m_manifest; }
    // File names the platform gave that are not plain file names (a folder
    // part, control characters): the pack is refused, never renamed.
    QStringList unsafeFileNames() const { return m_unsafeFileNames; }

public slots:
    bool abort() override;
    void netJobFinished(QByteArray* response);

protected:
    void executeTask() override;

private:
    struct FilesAnswer;
    struct ProjectsAnswer;

    void run(Task::Ptr job, QByteArray* response, bool stateFirst, std::function<void(QByteArray*)> onSuccess,
             std::function<void(const QString&)> onFailure);
    static FilesAnswer readFilesAnswer(const QByteArray& response);
    void filesRead(FilesAnswer answer);
    void modrinthAnswered(QByteArray* response);
    void lookUpProjects();
    void projectsAnswered(QByteArray* response);
    static ProjectsAnswer readProjectsAnswer(const QByteArray& response, QHash<int, ModPlatform::IndexedPack> packs);
    void projectsRead(const ProjectsAnswer& answer);
    QHash<int, Flame::File*> firstFileOfEachProject();

    Flame::Manifest m_manifest;
    QStringList m_unsafeFileNames;
    Task::Ptr m_task;
    std::shared_ptr<TaskStepProgress> m_step;
};

}  // namespace Flame
