/*
 * Copies a file or folder on a worker thread and turns the outcome into the task's succeeded,
 * failed or aborted signal. executeTask starts the worker, which runs the optional check, then
 * installFile or installFolder, and records how it went in a shared Result. Both make a temporary
 * item beside the target, fill it and rename it. When the future ends, the watcher calls
 * copyFinished, which reads the Result. Cancelling goes the other way, through the future to the
 * promise that the worker looks at between steps.
 */
#include "content/ResourceInstallTask.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "core/TemporaryName.h"
#include "core/WorkerPool.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPromise>
#include <QtConcurrent>

#include <cerrno>
#include <cstring>

#include <unistd.h>

// Written by the worker before it returns, read by the task after.
struct ResourceInstallTask::Result {
    // NotRun stays when the future is cancelled before the worker gets its turn, since the
    // function is then not called at all; copyFinished treats it like Stopped.
    enum class Outcome : quint8 { NotRun, Installed, Failed, Stopped };
    Outcome outcome = Outcome::NotRun;
    QString error;
};

namespace {

// A new, empty file or folder of the copy's own beside target, hidden and
// named with the program's temporary mark; empty when none could be made. It
// is made here, never taken over: whatever else lies beside target stays.
QString makeOwnTemporary(const QString& target, ResourceInstallTask::Kind kind)
{
    const QFileInfo info(target);
    // The same folder as the target keeps the last step a rename within one directory instead of a
    // second copy. For "/mods/a.jar" the base is "/mods/.a.jar", which temporaryPathFor turns into
    // the final name.
    const QString base = FS::combinePath(info.absolutePath(), QLatin1Char('.') + info.fileName());
    for (int attempt = 0; attempt < 5; ++attempt) {
        const QString path = FS::temporaryPathFor(base);
        // Both ways of creating fail if the name is already taken, so success proves the item is
        // new. A failure leads to another try with a fresh name, five in all.
        if (kind == ResourceInstallTask::Kind::Folder) {
            if (QDir().mkdir(path))
                return path;
        } else if (QFile file(path); file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return path;
        }
        // Without the parent folder no name can work, so further tries are pointless.
        if (!QFileInfo(info.absolutePath()).isDir())
            break;
    }
    return {};
}

QString noTemporaryText(const QString& source, const QString& target)
{
    return QCoreApplication::translate("ResourceInstallTask", "Copy from %1 to %2 has failed.").arg(source, target) +
           QLatin1Char(' ') +
           QCoreApplication::translate("ResourceInstallTask", "No copy could be made beside %1.").arg(target);
}

// Copies a folder tree to a hidden folder of its own, then renames it to `target`.
bool installFolder(const QString& source, const QString& target, QPromise<void>& promise, QString& error)
{
    const QString hidden = makeOwnTemporary(target, ResourceInstallTask::Kind::Folder);
    if (hidden.isEmpty()) {
        error = noTemporaryText(source, target);
        return false;
    }
    FS::copy copier(source, hidden);
    copier.stopRequested = [&promise] { return promise.isCanceled(); };
    // The order matters: the rename is reached only after a complete copy and a last look at the
    // cancel state. Any failure, the rename included, leads to the hidden folder being deleted.
    if (!copier() || promise.isCanceled() || !QDir().rename(hidden, target)) {
        FS::deletePath(hidden);
        // On a cancel the error stays empty, which is how executeTask tells a stop from a failure.
        if (!promise.isCanceled()) {
            qWarning() << "Copy of folder from" << source << "to" << target << "has (potentially partially) failed.";
            // The failing file says why; a full disk is said first and alone.
            const QString cause = copier.failureText(target);
            if (FS::saysDiskFull(cause))
                error = cause;
            else
                error = QCoreApplication::translate("ResourceInstallTask", "Copy of folder from %1 to %2 has failed.")
                            .arg(source, target) + (cause.isEmpty() ? QString() : QLatin1Char(' ') + cause);
        }
        return false;
    }
    return true;
}

// Copies a file to a hidden file of its own, removes the target and its
// disabled twin, then renames the copy to `target`.
bool installFile(const QString& source, const QString& target, QPromise<void>& promise, QString& error)
{
    const QString hidden = makeOwnTemporary(target, ResourceInstallTask::Kind::File);
    if (hidden.isEmpty()) {
        error = noTemporaryText(source, target);
        return false;
    }
    // The target is passed as the name to show, so a full-disk message speaks of the file the
    // player knows and not of the hidden one.
    if (auto copied = ResourceInstallTask::copyFile(source, hidden, target); !copied) {
        QFile::remove(hidden);
        qWarning().noquote() << copied.error();
        qCritical() << "Copy from" << source << "to" << target << "has failed.";
        error = QCoreApplication::translate("ResourceInstallTask", "Copy from %1 to %2 has failed.").arg(source, target) +
                QLatin1Char(' ') + copied.error();
        return false;
    }
    // The last point at which a cancel counts. copyFile does not look at the promise, so a cancel
    // during a long copy takes effect here, and from the removal below onwards the install runs to
    // its end.
    if (promise.isCanceled()) {
        QFile::remove(hidden);
        return false;
    }
    for (const QString& old : {target, target + QLatin1String(".disabled")}) {
        // A dangling link does not "exist" for QFileInfo but still occupies the name, so it is
        // asked for separately and removed too.
        if (!QFileInfo::exists(old) && !QFileInfo(old).isSymLink())
            continue;
        if (!FS::deletePath(old)) {
            QFile::remove(hidden);
            qCritical() << "Cleaning up new location (" << old << ") was unsuccessful!";
            error = QCoreApplication::translate("ResourceInstallTask", "Could not remove %1.").arg(old);
            return false;
        }
        qDebug() << old << "has been deleted.";
    }
    if (!FS::move(hidden, target)) {
        QFile::remove(hidden);
        qCritical() << "Copy from" << source << "to" << target << "has failed.";
        error = QCoreApplication::translate("ResourceInstallTask", "Copy from %1 to %2 has failed.").arg(source, target);
        return false;
    }
    FS::updateTimestamp(target);
    return true;
}

}  // namespace

// Truncates whatever is at destination, which suits the empty file that makeOwnTemporary has just
// created. On an error a partial destination may remain; installFile removes it.
std::expected<void, QString> ResourceInstallTask::copyFile(const QString& source, const QString& destination, const QString& shown)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return std::unexpected(in.errorString());
    QFile out(destination);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return std::unexpected(out.errorString());
    // Written through the descriptor: a write that takes only a part of a
    // block tells why only when the rest is tried, and QFile words a short
    // write without a cause ("Unknown error").
    const auto failed = [name = shown.isEmpty() ? destination : shown](int errnum) {
        if (FS::isDiskFull(errnum))
            return QCoreApplication::translate("ResourceInstallTask", "The disk is full: %1").arg(name);
        return QString::fromLocal8Bit(std::strerror(errnum));
    };
    // One block of 1048576 bytes is reused for the whole file, so memory use does not grow with
    // file size. It need not be cleared, because only the bytes just read are written out.
    QByteArray block(1 << 20, Qt::Uninitialized);
    while (!in.atEnd()) {
        const qint64 read = in.read(block.data(), block.size());
        if (read < 0)
            return std::unexpected(in.errorString());
        // If write takes 1000000 of 1048576 bytes, done becomes 1000000 and the next round tries
        // the other 48576; if the disk is full, that try brings the cause in errno.
        for (qint64 done = 0; done < read;) {
            const ssize_t written = ::write(out.handle(), block.constData() + done, size_t(read - done));
            // Interrupted by a signal before anything was written: no error, so the same bytes are
            // tried again.
            if (written < 0 && errno == EINTR)
                continue;
            // A write of 0 bytes sets no errno, so it is reported as a full disk; without this
            // exit the loop would never end.
            if (written <= 0)
                return std::unexpected(failed(written < 0 ? errno : ENOSPC));
            done += written;
        }
    }
    out.close();
    if (out.error() != QFileDevice::NoError)
        return std::unexpected(out.errorString());
    // The temporary was created with default modes; without this step an executable source, for
    // example, would lose its execute bits.
    out.setPermissions(in.permissions());
    return {};
}

ResourceInstallTask::ResourceInstallTask(QString source, QString target, Kind kind)
    : Task(true), m_source(std::move(source)), m_target(std::move(target)), m_kind(kind)
{
    setAbortable(true);
}

ResourceInstallTask::~ResourceInstallTask() = default;

void ResourceInstallTask::executeTask()
{
    setStatus(tr("Installing %1").arg(QFileInfo(m_target).fileName()));
    // The worker captures this pointer and copies of the other members, never the task itself, so
    // it can finish and write its result even after the task is destroyed.
    m_result = std::make_shared<Result>();
    m_future = QtConcurrent::run(workerPool(),
                                 [source = m_source, target = m_target, kind = m_kind,
                                  check = m_check, result = m_result](QPromise<void>& promise) {
                                     if (check) {
                                         result->error = check();
                                         if (!result->error.isEmpty()) {
                                             result->outcome = Result::Outcome::Failed;
                                             return;
                                         }
                                     }
                                     const bool installed =
                                         kind == Kind::Folder
                                             ? installFolder(source, target, promise, result->error)
                                             : installFile(source, target, promise, result->error);
                                     // A recorded error wins over a cancel: if the copy broke
                                     // first and the cancel came after, the task fails with its
                                     // reason. Stopped needs both an empty error and a cancelled
                                     // promise.
                                     if (installed)
                                         result->outcome = Result::Outcome::Installed;
                                     else if (result->error.isEmpty() && promise.isCanceled())
                                         result->outcome = Result::Outcome::Stopped;
                                     else
                                         result->outcome = Result::Outcome::Failed;
                                 });
    // Connected before the future is set, so that even a very short copy cannot end unnoticed.
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &ResourceInstallTask::copyFinished);
    m_watcher.setFuture(m_future);
}

bool ResourceInstallTask::abort()
{
    // False means there is nothing left to cancel. True means only that the request was made; the
    // aborted signal follows from copyFinished.
    if (!isRunning() || !m_future.isRunning())
        return false;
    // Ends once the worker has stopped and removed its hidden copy.
    m_future.cancel();
    return true;
}

void ResourceInstallTask::copyFinished()
{
    // Goes by what the worker recorded and not by whether a cancel was asked for, so an abort that
    // came too late to stop the copy still ends in success.
    switch (m_result->outcome) {
        case Result::Outcome::NotRun:
        case Result::Outcome::Stopped:
            emitAborted();
            return;
        case Result::Outcome::Failed:
            emitFailed(m_result->error);
            return;
        case Result::Outcome::Installed:
            emitSucceeded();
            return;
    }
}
