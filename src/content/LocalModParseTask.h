#pragma once

#include "content/ModDetails.h"
#include "content/Resource.h"
#include "core/tasks/Task.h"

#include <QFileInfo>

#include <atomic>
#include <memory>

// Reads one mod file's details. Never fails: a file without readable metadata
// gives empty details. An abort only changes which end signal comes.
class LocalModParseTask : public Task {
    Q_OBJECT
public:
    struct Result {
        ModDetails details;
    };
    using ResultPtr = std::shared_ptr<Result>;

    LocalModParseTask(int token, ResourceLayout type, const QFileInfo& modFile);

    ResultPtr result() const { return m_result; }
    int token() const { return m_token; }

    bool canAbort() const override { return true; }
    bool abort() override;

protected:
    void executeTask() override;

private:
    int m_token;
    ResourceLayout m_type;
    QFileInfo m_modFile;
    ResultPtr m_result;
    std::atomic<bool> m_aborted = false;
};
