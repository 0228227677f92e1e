#include "javainstall/JavaListLoadTask.h"

#include "core/FileSystem.h"
#include "javainstall/JavaEnvironment.h"
#include "javainstall/JavaInstall.h"
#include "javainstall/JavaInstallList.h"
#include "javainstall/JavaLogging.h"
#include "javainstall/JavaUtils.h"
#include "core/WorkerPool.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QThread>
#include <QtConcurrent>

#include <algorithm>

namespace {
const QStringList homeBinaries = { QStringLiteral("jre/bin/java"), QStringLiteral("bin/java") };

struct CandidateSet {
    QList<JavaListLoadTask::Candidate> list;
    QSet<QString> seen;

    void add(const QString& path, const QString& shownPath = {})
    {
        if (path.isEmpty())
            return;
        const QFileInfo info(path);
        if (!info.isFile() || !info.isExecutable())
            return;
        const QString canonical = info.canonicalFilePath();
        if (canonical.isEmpty() || seen.contains(canonical))
            return;
        seen.insert(canonical);
        list.append({ shownPath.isEmpty() ? canonical : shownPath, canonical });
    }

    void addHome(const QString& home)
    {
        for (const QString& binary : homeBinaries)
            add(FS::combinePath(home, binary));
    }

    // Subfolders of folder, following links, in a stable order.
    static QStringList subfolders(const QString& folder)
    {
        QStringList result;
        const QDir dir(folder);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name))
            result << dir.filePath(name);
        return result;
    }
};
}  // namespace

JavaListLoadTask::JavaListLoadTask(JavaInstallList* list, bool onlyManaged) : m_list(list), m_onlyManaged(onlyManaged)
{}

JavaListLoadTask::~JavaListLoadTask()
{
    // Each checker kills its process when deleted.
    qDeleteAll(std::exchange(m_running, {}));
    // The scan holds nothing of this task; it may finish on its own.
    m_watcher.disconnect(this);
}

int JavaListLoadTask::probeLimit()
{
    // Starting a JVM waits on the disk and on its own threads as much as on
    // the processor, so twice the cores keeps them busy; on two cores eight at
    // once still finish sooner than four (0.60-0.62 against 0.63-0.65 of
    // `java -version` in sequence).
    return std::clamp(QThread::idealThreadCount() * 2, 8, 16);
}

JavaListLoadTask::Places JavaListLoadTask::currentPlaces(bool onlyManaged)
{
    JavaEnvironment* environment = JavaEnvironment::get();
    Places places;
    places.onlyManaged = onlyManaged;
    places.managedFolder = QDir(environment->javaDir()).absolutePath();
    if (onlyManaged)
        return places;
    places.systemFolders = environment->systemJavaFolders();
    places.pathJava = QStandardPaths::findExecutable(QStringLiteral("java"));
    places.javaHome = qEnvironmentVariable("JAVA_HOME");
    places.extraPaths = qEnvironmentVariable("QUORVALELAUNCHER_JAVA_PATHS").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    return places;
}

QList<JavaListLoadTask::Candidate> JavaListLoadTask::findCandidates(const Places& places)
{
    CandidateSet set;
    if (!places.onlyManaged) {
        set.add(places.pathJava);
        if (!places.javaHome.isEmpty())
            set.add(FS::combinePath(places.javaHome, QStringLiteral("bin/java")));
        for (const QString& entry : places.extraPaths) {
            if (QFileInfo(entry).isDir())
                set.addHome(entry);
            else
                set.add(entry);
        }
        for (const QString& folder : places.systemFolders)
            for (const QString& home : CandidateSet::subfolders(folder))
                set.addHome(home);
    }
    // A downloaded runtime is shown under its own folder, even when that folder is
    // a link, so that the folder can be found again from the path.
    for (const QString& runtime : CandidateSet::subfolders(places.managedFolder)) {
        const QString canonicalRuntime = QFileInfo(runtime).canonicalFilePath();
        if (canonicalRuntime.isEmpty())
            continue;
        for (const QString& binary : homeBinaries) {
            const QString path = FS::combinePath(canonicalRuntime, binary);
            set.add(path, path);
        }
    }
    return set.list;
}

void JavaListLoadTask::executeTask()
{
    m_found.clear();
    m_candidates.clear();
    m_next = m_done = 0;

    if (JavaUtils::getJavaCheckPath().isEmpty()) {
        // Ends after the caller had the chance to connect.
        QMetaObject::invokeMethod(
            this, [this] { emitFailed(tr("Java checker library could not be found. Please check your installation.")); },
            Qt::QueuedConnection);
        return;
    }

    setStatus(tr("Detecting Java installations..."));
    const Places places = currentPlaces(m_onlyManaged);
    connect(&m_watcher, &QFutureWatcherBase::finished, this, [this] { probe(m_watcher.result()); },
            Qt::SingleShotConnection);
    m_watcher.setFuture(QtConcurrent::run(workerPool(), [places] { return findCandidates(places); }));
}

void JavaListLoadTask::probe(QList<Candidate> candidates)
{
    if (!isRunning())
        return;
    m_candidates = std::move(candidates);
    qCDebug(javaLogC) << "Probing" << m_candidates.size() << "Java candidates";
    if (m_candidates.isEmpty()) {
        finish();
        return;
    }
    setProgress(0, m_candidates.size());
    startNextProbes();
}

void JavaListLoadTask::startNextProbes()
{
    while (isRunning() && m_running.size() < probeLimit() && m_next < m_candidates.size()) {
        const qsizetype index = m_next++;
        // The probe only prints a few properties: interpreting it costs less
        // than starting the compiler threads (on two cores the whole load
        // took 0.50 of `java -version` in sequence, against 0.61), and it
        // needs no performance-data file of its own in the temporary folder
        // (a further 4% off the probes' time).
        auto* checker = new JavaChecker(m_candidates[index].path, QStringLiteral("-Xint -XX:-UsePerfData"), 0, 0, 0,
                                        int(index), this);
        m_running.append(checker);
        connect(checker, &JavaChecker::checkFinished, this,
                [this, checker](const JavaChecker::Result& result) { probeFinished(checker, result); });
        checker->start();
    }
}

void JavaListLoadTask::probeFinished(JavaChecker* checker, const JavaChecker::Result& result)
{
    if (!m_running.removeOne(checker))
        return;
    // The checker is still inside its own signal.
    checker->deleteLater();
    if (!isRunning())
        return;

    ++m_done;
    setProgress(m_done, m_candidates.size());
    if (result.validity == JavaChecker::Result::Validity::Valid) {
        m_found.append(std::make_shared<JavaInstall>(result.javaVersion, result.realArchitecture, result.path,
                                                     result.is64bit));
    } else {
        qCDebug(javaLogC).noquote() << "Not a working Java:" << result.path;
    }

    if (m_done == m_candidates.size())
        finish();
    else
        startNextProbes();
}

void JavaListLoadTask::finish()
{
    if (m_list)
        m_list->updateListData(m_found);
    emitSucceeded();
}

bool JavaListLoadTask::abort()
{
    if (!isRunning())
        return false;
    const QList<JavaChecker*> running = std::exchange(m_running, {});
    for (JavaChecker* checker : running) {
        checker->disconnect(this);
        checker->deleteLater();
    }
    emitAborted();
    return true;
}
