#include "instances/InstanceCopyTask.h"

#include "core/FileClone.h"
#include "core/FileLink.h"
#include "core/FileSystem.h"
#include "core/settings/INISettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/NullInstance.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

#include <chrono>

namespace {
// The game folder of an instance folder: ".minecraft" only when it alone exists.
QString gameFolderOf(const QString& instanceFolder)
{
    const QString dotted = FS::combinePath(instanceFolder, QStringLiteral(".minecraft"));
    const QString plain = FS::combinePath(instanceFolder, QStringLiteral("minecraft"));
    return QFileInfo(dotted).isDir() && !QFileInfo(plain).isDir() ? dotted : plain;
}

// Brings per-file progress from the worker to the task's thread. Files are
// counted on the worker and the count is handed over at most every 20 ms (and
// at the end), so thousands of small files do not wake the task's thread once
// each.
class ProgressRelay {
public:
    ProgressRelay(InstanceTask* task, qint64 total, qint64 start = 0) : m_task(task), m_total(total), m_start(start)
    {
        post();
    }
    ~ProgressRelay() { post(); }

    void fileDone()
    {
        ++m_done;
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastPost >= std::chrono::milliseconds(20))
            post();
    }

    qint64 position() const { return m_start + m_done; }

private:
    void post()
    {
        m_lastPost = std::chrono::steady_clock::now();
        QMetaObject::invokeMethod(
            m_task, [task = m_task, position = position(), total = m_total] { task->setProgress(position, total); },
            Qt::QueuedConnection);
    }

    InstanceTask* m_task;
    qint64 m_total;
    qint64 m_start;
    qint64 m_done = 0;
    std::chrono::steady_clock::time_point m_lastPost;
};

// Runs a file operation twice: a dry run that counts, then the real run, each
// file raising the task's progress by one.
template <class Operation, class PerFile>
bool countThenRun(Operation& operation, PerFile perFile, InstanceTask* task, qint64 (*count)(const Operation&),
                  qint64 alsoToCome = 0, std::unique_ptr<ProgressRelay>* relayOut = nullptr)
{
    operation(true);
    auto relay = std::make_unique<ProgressRelay>(task, count(operation) + alsoToCome);
    QObject::connect(&operation, perFile, [relay = relay.get()] { relay->fileDone(); });
    const bool ok = operation(false);
    if (relayOut)
        *relayOut = std::move(relay);
    return ok;
}
}  // namespace

InstanceCopyTask::InstanceCopyTask(BaseInstance* source, const InstanceCopyOptions& options)
    : source(source),
      keepPlaytime(options.keepPlaytime()),
      linkFiles(options.linkFiles()),
      useHardLinks(options.linkRecursively() && options.useHardLinks()),
      copySavesSeparately(options.linkRecursively() && options.dontLinkSaves() && options.copySaves()),
      linkRecursively(options.linkRecursively()),
      useClone(options.useClone())
{
    QString filter = options.filterExpression();
    if (linkFiles || useHardLinks) {
        if (!filter.isEmpty())
            filter += QLatin1Char('|');
        filter += QStringLiteral("instance.cfg");
    }
    qDebug() << "CopyFilters:" << filter;
    if (!filter.isEmpty())
        exclusionFilter = makeFilter(filter);
}

InstanceCopyTask::~InstanceCopyTask()
{
    // The worker reads this task. A job not yet begun is dropped; one under way
    // cannot stop midway and is waited for.
    if (jobFuture.isRunning()) {
        jobFuture.cancel();
        jobFuture.waitForFinished();
    }
}

std::function<bool(const QString&)> InstanceCopyTask::makeFilter(const QString& expression)
{
    // Anchored: "mods" must not also keep out "mods-extra" or a "minecraft"
    // folder deeper in the tree.
    const QRegularExpression anchored(QStringLiteral("^(?:%1)(?:/|$)").arg(expression),
                                      QRegularExpression::CaseInsensitiveOption);
    return [anchored](const QString& path) { return anchored.match(path).hasMatch(); };
}

void InstanceCopyTask::executeTask()
{
    setStatus(tr("Copying instance %1").arg(source->name()));
    m_sourceRoot = source->instanceRoot();
    m_sourceGameRoot = source->gameRoot();
    jobFuture = QtConcurrent::run(QThreadPool::globalInstance(), [this] { return copyJob(); });
    connect(&jobWatcher, &QFutureWatcher<bool>::finished, this, &InstanceCopyTask::copyFinished);
    connect(&jobWatcher, &QFutureWatcher<bool>::canceled, this, &InstanceCopyTask::copyAborted);
    jobWatcher.setFuture(jobFuture);
}

bool InstanceCopyTask::copyJob()
{
    const QString from = m_sourceRoot;
    const QString to = stagingPath();

    if (useClone) {
        FS::clone cloner(from, to);
        if (exclusionFilter)
            cloner.filter = exclusionFilter;
        return countThenRun(cloner, &FS::clone::fileCloned, this,
                            +[](const FS::clone& c) { return c.clonedCount; });
    }

    if (linkFiles || useHardLinks) {
        std::unique_ptr<FS::copy> savesCopy;
        qint64 worldFiles = 0;
        if (copySavesSeparately) {
            savesCopy = std::make_unique<FS::copy>(FS::combinePath(m_sourceGameRoot, QStringLiteral("saves")),
                                                   QString());
            (*savesCopy)(true);
            worldFiles = savesCopy->copiedCount;
            [[maybe_unused]] ProgressRelay worldsCounted(this, worldFiles);
        }

        FS::create_link linker(from, to);
        linker.recurse = true;
        linker.max_depth = linkRecursively ? -1 : 0;
        linker.hardLinks = useHardLinks;
        std::function<bool(const QString&)> filter = exclusionFilter;
        if (copySavesSeparately) {
            const auto saves = makeFilter(InstanceCopyOptions::gameFolderPrefix() + QStringLiteral("saves"));
            filter = [saves, exclusion = exclusionFilter](const QString& path) {
                return saves(path) || (exclusion && exclusion(path));
            };
        }
        if (filter)
            linker.filter = filter;
        std::unique_ptr<ProgressRelay> linkProgress;
        const bool linked = countThenRun(linker, &FS::create_link::fileLinked, this,
                                         +[](const FS::create_link& l) { return qint64(l.totalToLink()); }, worldFiles,
                                         &linkProgress);
        if (!linked) {
            qDebug() << "Link Failed!" << linker.lastError.value() << QString::fromStdString(linker.lastError.message());
            return false;
        }
        if (!savesCopy)
            return true;
        // The new game folder exists now that the links are made.
        savesCopy->destinationRoot = QDir(FS::combinePath(gameFolderOf(to), QStringLiteral("saves")));
        const qint64 linkCount = linkProgress->position();
        linkProgress.reset();
        ProgressRelay worldProgress(this, linkCount + worldFiles, linkCount);
        connect(savesCopy.get(), &FS::copy::fileCopied, [&worldProgress] { worldProgress.fileDone(); });
        return (*savesCopy)(false);
    }

    FS::copy copier(from, to);
    if (exclusionFilter)
        copier.filter = exclusionFilter;
    return countThenRun(copier, &FS::copy::fileCopied, this,
                        +[](const FS::copy& c) { return qint64(c.copiedCount); });
}

void InstanceCopyTask::copyFinished()
{
    // The copy cannot stop midway; a cancelled one ends only once the worker has
    // returned, so the staging folder is never removed under it.
    if (jobFuture.isCanceled()) {
        emitFailed(tr("Instance folder copy has been aborted."));
        return;
    }
    if (!jobFuture.result()) {
        emitFailed(tr("Instance folder copy failed."));
        return;
    }

    auto settings = std::make_shared<INISettingsObject>(FS::combinePath(stagingPath(), QStringLiteral("instance.cfg")));
    NullInstance copy(parentSettings(), settings, stagingPath());
    // One write of the new settings file rather than one per change.
    settings->suspendSave();
    copy.setName(name());
    copy.setIconKey(icon());
    copy.regenerateUuid();
    // The copy's shortcut files are not its own; removing it must not take them.
    copy.setShortcuts({});
    if (!keepPlaytime)
        copy.resetTimePlayed();
    if (linkFiles) {
        copy.addLinkedInstanceId(source->id());
        updateAllowedSymlinks(&copy);
    }
    settings->resumeSave();
    emitSucceeded();
}

void InstanceCopyTask::updateAllowedSymlinks(BaseInstance* copy)
{
    const QString path = FS::combinePath(copy->gameRoot(), QStringLiteral("allowed_symlinks.txt"));
    QByteArray content;
    if (QFileInfo(path).exists() || QFileInfo(path).isSymLink()) {
        if (auto existing = FS::read(path)) {
            content = *existing;
            if (!content.endsWith('\n'))
                content.append('\n');
        } else {
            qCritical() << "Failed to read symlink" << existing.error();
        }
    }
    content += source->gameRoot().toUtf8() + '\n';
    // In a linked copy the file may be a link into the source; that one stays untouched.
    if (QFileInfo(path).isSymLink())
        FS::deletePath(path);
    if (auto written = FS::write(path, content); !written)
        qCritical() << "Failed to write symlink :" << written.error();
}

bool InstanceCopyTask::abort()
{
    if (jobWatcher.isRunning()) {
        jobWatcher.cancel();
        return true;
    }
    return false;
}

void InstanceCopyTask::copyAborted()
{
    setStatus(tr("Cancelling the copy of %1").arg(source->name()));
}
