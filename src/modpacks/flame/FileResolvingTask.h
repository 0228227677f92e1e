#pragma once

#include "tasks/Task.h"
#include "modpacks/flame/FlameManifest.h"

#include <QByteArray>

namespace Flame {

// Fills a manifest's files from the CurseForge API: the file records, a
// Modrinth download for files CurseForge does not hand out, and the projects.
// At most three requests, one after the other.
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
    void run(Task::Ptr job, QByteArray* response, bool stateFirst, std::function<void(QByteArray*)> onSuccess,
             std::function<void(const QString&)> onFailure);
    void modrinthAnswered(QByteArray* response);
    void lookUpProjects();
    void projectsAnswered(QByteArray* response);

    Flame::Manifest m_manifest;
    QStringList m_unsafeFileNames;
    Task::Ptr m_task;
    std::shared_ptr<TaskStepProgress> m_step;
};

}  // namespace Flame
