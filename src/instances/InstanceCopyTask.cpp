#include "instances/InstanceCopyTask.h"

#include "core/AtomicSave.h"
#include "core/FileClone.h"
#include "core/FileLink.h"
#include "core/FileSystem.h"
#include "core/settings/INISettingsObject.h"
#include "instances/BaseInstance.h"
#include "instances/NullInstance.h"
#include "core/WorkerPool.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>

namespace {
// The game folder of an instance folder: ".minecraft" only when it alone exists.
QString gameFolderOf(const QString& instanceFolder)
{
    const QString dotted = FS::combinePath(instanceFolder, QStringLiteral(".minecraft"));
    const QString plain = FS::combinePath(instanceFolder, QStringLiteral("minecraft"));
    return QFileInfo(dotted).isDir() && !QFileInfo(plain).isDir() ? dotted : plain;
}

// Per-file progress of the worker, reported through its promise (which passes
// it on to the task's thread a few times a second at most).
class Progress {
public:
    explicit Progress(QPromise<void>& promise) : m_promise(promise) {}

    void setTotal(qint64 total)
    {
        m_total = total;
        m_promise.setProgressRange(0, int(total));
    }
    void fileDone() { m_promise.setProgressValue(int(std::min(++m_done, m_total))); }

private:
    QPromise<void>& m_promise;
    qint64 m_total = 0;
    qint64 m_done = 0;
};

// What the worker needs, copied from the task before it starts.
struct CopyPlan {
    QString from;
    QString to;
    QString sourceGameRoot;
    std::function<bool(const QString&)> exclusionFilter;
    bool linkFiles = false;
    bool useHardLinks = false;
    bool copySavesSeparately = false;
    bool linkRecursively = false;
    bool useClone = false;
};

// Runs a file operation twice: a dry run that counts, then the real run, each
// file raising the progress by one. Both stop between files on a cancel.
template <class Operation, class PerFile>
bool countThenRun(Operation& operation, PerFile perFile, Progress& progress, qint64 (*count)(const Operation&))
{
    operation(true);
    if (operation.stopped)
        return false;
    progress.setTotal(count(operation));
    QObject::connect(&operation, perFile, [&progress] { progress.fileDone(); });
    return operation(false);
}

// failure: why a plain copy failed, naming the file as it is in the source.
bool runCopy(const CopyPlan& plan, QPromise<void>& promise, Progress& progress, QString& failure)
{
    const auto stop = [&promise] { return promise.isCanceled(); };

    if (plan.useClone) {
        FS::clone cloner(plan.from, plan.to);
        if (plan.exclusionFilter)
            cloner.filter = plan.exclusionFilter;
        cloner.stopRequested = stop;
        return countThenRun(cloner, &FS::clone::fileCloned, progress,
                            +[](const FS::clone& c) { return c.clonedCount; });
    }

    if (plan.linkFiles || plan.useHardLinks) {
        std::unique_ptr<FS::copy> savesCopy;
        qint64 worldFiles = 0;
        if (plan.copySavesSeparately) {
            savesCopy = std::make_unique<FS::copy>(FS::combinePath(plan.sourceGameRoot, QStringLiteral("saves")),
                                                   QString());
            savesCopy->stopRequested = stop;
            (*savesCopy)(true);
            if (savesCopy->stopped)
                return false;
            worldFiles = savesCopy->copiedCount;
        }

        FS::create_link linker(plan.from, plan.to);
        linker.recurse = true;
        linker.max_depth = plan.linkRecursively ? -1 : 0;
        linker.hardLinks = plan.useHardLinks;
        linker.stopRequested = stop;
        std::function<bool(const QString&)> filter = plan.exclusionFilter;
        if (plan.copySavesSeparately) {
            const auto saves = InstanceCopyTask::makeFilter(InstanceCopyOptions::gameFolderPrefix()
                                                            + QStringLiteral("saves"));
            filter = [saves, exclusion = plan.exclusionFilter](const QString& path) {
                return saves(path) || (exclusion && exclusion(path));
            };
        }
        if (filter)
            linker.filter = filter;
        linker(true);
        progress.setTotal(linker.totalToLink() + worldFiles);
        QObject::connect(&linker, &FS::create_link::fileLinked, [&progress] { progress.fileDone(); });
        if (!linker(false)) {
            if (!linker.stopped)
                qDebug() << "Link Failed!" << linker.lastError.value()
                         << QString::fromStdString(linker.lastError.message());
            return false;
        }
        if (!savesCopy)
            return true;
        // The new game folder exists now that the links are made.
        savesCopy->destinationRoot = QDir(FS::combinePath(gameFolderOf(plan.to), QStringLiteral("saves")));
        QObject::connect(savesCopy.get(), &FS::copy::fileCopied, [&progress] { progress.fileDone(); });
        if ((*savesCopy)(false))
            return true;
        failure = savesCopy->failureText(FS::combinePath(plan.sourceGameRoot, QStringLiteral("saves")));
        return false;
    }

    FS::copy copier(plan.from, plan.to);
    if (plan.exclusionFilter)
        copier.filter = plan.exclusionFilter;
    copier.stopRequested = stop;
    if (countThenRun(copier, &FS::copy::fileCopied, progress, +[](const FS::copy& c) { return qint64(c.copiedCount); }))
        return true;
    failure = copier.failureText(plan.from);
    return false;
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
    // Never waits: the worker holds its own copy of what it needs, stops at the
    // next file and removes what it wrote.
    if (jobFuture.isRunning())
        jobFuture.cancel();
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
    if (!source) {
        emitFailed(tr("The instance to copy was deleted."));
        return;
    }
    // The source may be deleted while its files are copied: what is needed
    // of it afterwards is kept now.
    m_sourceName = source->name();
    m_sourceId = source->id();
    m_sourceGameRoot = source->gameRoot();
    setStatus(tr("Copying instance %1").arg(m_sourceName));
    setAbortable(true);
    CopyPlan plan;
    plan.from = source->instanceRoot();
    plan.to = stagingPath();
    plan.sourceGameRoot = source->gameRoot();
    plan.exclusionFilter = exclusionFilter;
    plan.linkFiles = linkFiles;
    plan.useHardLinks = useHardLinks;
    plan.copySavesSeparately = copySavesSeparately;
    plan.linkRecursively = linkRecursively;
    plan.useClone = useClone;
    m_outcome = std::make_shared<std::atomic<Outcome>>(Outcome::NotRun);
    m_failure = std::make_shared<QString>();

    jobFuture = QtConcurrent::run(workerPool(), [plan, outcome = m_outcome, failure = m_failure](QPromise<void>& promise) {
        Progress progress(promise);
        const bool copied = runCopy(plan, promise, progress, *failure);
        // An abort that came after the last file still ends the copy aborted.
        if (copied && !promise.isCanceled()) {
            outcome->store(Outcome::Copied);
            return;
        }
        FS::deletePath(plan.to);
        outcome->store(promise.isCanceled() ? Outcome::Stopped : Outcome::Failed);
    });
    connect(&jobWatcher, &QFutureWatcher<void>::progressValueChanged, this,
            [this](int value) { setProgress(value, jobWatcher.progressMaximum()); });
    connect(&jobWatcher, &QFutureWatcher<void>::finished, this, &InstanceCopyTask::copyFinished);
    connect(&jobWatcher, &QFutureWatcher<void>::canceled, this, &InstanceCopyTask::copyAborted);
    jobWatcher.setFuture(jobFuture);
}

void InstanceCopyTask::copyFinished()
{
    // The worker has returned: a stopped or failed copy has removed what it wrote.
    switch (m_outcome->load()) {
        case Outcome::NotRun:
        case Outcome::Stopped:
            emitAborted();
            return;
        case Outcome::Failed:
            // A full disk is said first and alone; other causes follow.
            if (FS::saysDiskFull(*m_failure))
                emitFailed(*m_failure);
            else
                emitFailed(m_failure->isEmpty() ? tr("Instance folder copy failed.")
                                                : tr("Instance folder copy failed.") + QLatin1Char(' ') + *m_failure);
            return;
        case Outcome::Copied:
            break;
    }
    setProgress(jobWatcher.progressMaximum(), jobWatcher.progressMaximum());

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
        copy.addLinkedInstanceId(m_sourceId);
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
    content += m_sourceGameRoot.toUtf8() + '\n';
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
    setStatus(tr("Cancelling the copy of %1").arg(m_sourceName));
}
