#pragma once

#include "content/ContentParseTask.h"
#include "content/ModDetails.h"
#include "content/Resource.h"

#include <QFileInfo>

#include <memory>

// Reads one mod file's details. Never fails: a file without readable metadata
// gives empty details, and the result is filled even when aborted.
class LocalModParseTask : public ContentParseTask {
    Q_OBJECT
public:
    struct Result {
        ModDetails details;
    };
    using ResultPtr = std::shared_ptr<Result>;

    LocalModParseTask(int token, ResourceLayout type, const QFileInfo& modFile);

    ResultPtr result() const { return m_result; }

protected:
    void executeTask() override;

private:
    ResourceLayout m_type;
    QFileInfo m_modFile;
    ResultPtr m_result;
};
