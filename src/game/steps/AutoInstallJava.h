#pragma once

#include "tasks/Task.h"
#include "launch/LaunchStep.h"

#include <memory>

class MinecraftInstance;
class JavaInstallList;
namespace Meta {
class Version;
}

// With automatic Java on, points the instance at a compatible Java before the
// Java check: a pinned one, an installed one, or a runtime downloaded from
// the metadata service into the program's Java folder.
class AutoInstallJava : public LaunchStep {
    Q_OBJECT
public:
    explicit AutoInstallJava(LaunchTask* parent);

    bool canAbort() const override;

    // "linux-x64", "linux-x86" or "linux-" with the CPU name.
    static QString runtimePlatform(const QString& arch);

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    void applyJavaPath(const QString& path);
    void applyDownloadedJava();
    void loadNextJavaMajor();
    void installRuntime(const std::shared_ptr<Meta::Version>& version, const QString& javaName);
    void searchInstalled(JavaInstallList* list);
    void failDownload(const QString& reason);
    void follow(const Task::Ptr& task);
    QString javaFolder() const;

    MinecraftInstance* m_instance;
    Task::Ptr m_currentTask;
    qint64 m_majorIndex = 0;
    QString m_supportedOS;
    // The first runtime information that failed to download, kept in case no
    // other major yields a runtime.
    QString m_versionFailure;
};
