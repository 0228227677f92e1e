#pragma once

#include "tasks/Task.h"
#include "game/steps/LegacyVersionData.h"
#include "net/NetJob.h"

class MinecraftInstance;

// Places old Forge's extra libraries into the game folder's "lib" folder,
// fetched through the "fmllibs" cache and checked against their SHA-1.
class LegacyFMLLibrariesTask : public Task {
    Q_OBJECT
public:
    explicit LegacyFMLLibrariesTask(MinecraftInstance* instance) : Task(true), m_instance(instance) {}

    bool canAbort() const override { return true; }

public slots:
    bool abort() override;

private slots:
    void fmllibsFinished();
    void fmllibsFailed(QString reason);

protected:
    void executeTask() override;

private:
    MinecraftInstance* m_instance;
    NetJob::Ptr m_job;
    QList<FmlLibrary> m_toFetch;
};
