#pragma once

#include "tasks/Task.h"

#include <QFuture>
#include <QFutureWatcher>
#include <QString>

#include <expected>
#include <functional>
#include <memory>

// Copies one file or folder into a content folder on a worker. The copy goes to
// a hidden name of its own beside the target first (the target's name with the
// program's temporary mark, made anew, so nothing of the player's is taken for
// it) and is renamed into place only when
// whole (a file also replaces the item and its ".disabled" twin), so a failed or
// stopped copy leaves the folder as it was. Nothing of the copy runs on the
// task's thread; neither an abort nor destroying the task waits for it, and a
// copy whose task is gone still ends (and cleans up) on its own.
class ResourceInstallTask : public Task {
    Q_OBJECT
public:
    enum class Kind : quint8 { File, Folder };

    ResourceInstallTask(QString source, QString target, Kind kind);
    ~ResourceInstallTask() override;

    QString target() const { return m_target; }
    // The copy of one file's bytes (and modes) to destination, made anew; a
    // failure says why, a full disk as "The disk is full: <shown>" (shown
    // defaults to destination).
    static std::expected<void, QString> copyFile(const QString& source, const QString& destination, const QString& shown = {});
    // Run on the worker before the copy; a non-empty answer fails the task
    // with it and nothing is copied. Set before start.
    void setCheck(std::function<QString()> check) { m_check = std::move(check); }

public slots:
    bool abort() override;

protected:
    void executeTask() override;

private:
    struct Result;

    void copyFinished();

    const QString m_source;
    const QString m_target;
    const Kind m_kind;
    std::function<QString()> m_check;
    std::shared_ptr<Result> m_result;
    QFuture<void> m_future;
    QFutureWatcher<void> m_watcher;
};
