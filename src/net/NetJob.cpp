#include "net/NetJob.h"

#include "net/Environment.h"
#include "net/JobFailurePrompt.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <charconv>
#include <iterator>
#include <set>

namespace {

// Finished requests let go of per event-loop turn when a job goes.
constexpr qsizetype requestsReleasedPerTurn = 200;

// Requests only being written and committed that may stand beside the
// transfers, however few the slots: one writer works through the commits in
// turn, and a large file's commit would otherwise hold up the next transfer
// of a job that fetches one file at a time.
constexpr int committingBesideTransfersAtLeast = 4;

// Lets go of a gone job's requests a batch per event-loop turn: each is
// deleted later, and the thousands of an asset job deleted in one turn hold
// the thread for tens of milliseconds. What is left when the application
// object goes is let go of and deleted then.
class RequestRelease : public QObject {
public:
    static void start(QList<Task::Ptr> tasks)
    {
        auto* app = QCoreApplication::instance();
        if (tasks.size() <= requestsReleasedPerTurn || !app || QThread::currentThread() != app->thread())
            return;  // let go of here, at once
        static bool routineAdded = false;
        if (!routineAdded) {
            routineAdded = true;
            qAddPostRoutine(&RequestRelease::releaseAll);
        }
        auto* release = new RequestRelease(std::move(tasks));
        live().insert(release);
        QMetaObject::invokeMethod(release, &RequestRelease::next, Qt::QueuedConnection);
    }

private:
    explicit RequestRelease(QList<Task::Ptr> tasks) : m_tasks(std::move(tasks)) {}
    ~RequestRelease() override { live().erase(this); }

    static std::set<RequestRelease*>& live()
    {
        static std::set<RequestRelease*> releases;
        return releases;
    }

    static void releaseAll()
    {
        const auto releases = live();
        for (auto* release : releases)
            delete release;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void next()
    {
        const qsizetype count = std::min(requestsReleasedPerTurn, m_tasks.size());
        m_tasks.remove(m_tasks.size() - count, count);
        if (m_tasks.isEmpty()) {
            live().erase(this);
            deleteLater();
            return;
        }
        QMetaObject::invokeMethod(this, &RequestRelease::next, Qt::QueuedConnection);
    }

    QList<Task::Ptr> m_tasks;
};

}  // namespace

NetJob::NetJob(QString name, QNetworkAccessManager* network, int maxConcurrent)
    : ConcurrentTask(std::move(name), 6), m_networkManager(network)
{
    auto* env = Net::Environment::get();
    if (maxConcurrent < 0)
        maxConcurrent = env->numberOfConcurrentDownloads();
    m_retryLimit = env->networkRetryLimit();
    if (maxConcurrent > 0)
        this->maxConcurrent = maxConcurrent;
    m_retryWait = new QTimer(this);
    m_retryWait->setObjectName(QStringLiteral("retryWaitTimer"));
    m_retryWait->setSingleShot(true);
    connect(m_retryWait, &QTimer::timeout, this, &NetJob::retryFailed);
    m_transferEnds = new QObject(this);
}

NetJob::~NetJob()
{
    QList<Task::Ptr> finished;
    finished.reserve(doneTasks.size() + queue.size());
    for (auto* tasks : { &doneTasks, &failedTasks, &succeededTasks })
        for (auto it = tasks->cbegin(); it != tasks->cend(); ++it)
            finished.append(it.value());
    finished.append(queue);
    doneTasks.clear();
    failedTasks.clear();
    succeededTasks.clear();
    queue.clear();
    RequestRelease::start(std::move(finished));
}

bool NetJob::addNetAction(Net::Request::Ptr action)
{
    action->setNetwork(m_networkManager);
    Net::Request* request = action.get();
    connect(request, &Net::Request::transferEnded, m_transferEnds, [this, request] {
        if (std::find(m_transferEnded.cbegin(), m_transferEnded.cend(), request) == m_transferEnded.cend())
            m_transferEnded.push_back(request);
        startNextTransfer();
    });
    addTask(action);
    return true;
}

bool NetJob::letsGoOnSuccess(Task* task) const
{
    auto* request = qobject_cast<Net::Request*>(task);
    return request && request->getSink() && !request->getSink()->keepsBody();
}

bool NetJob::startsNextAtOnce() const
{
    // The job's own refill, a turn later, then drops what is still queued.
    return !fullDiskFailure();
}

int NetJob::slotsInUse() const
{
    // A request finishes up only after its reply ended; one no longer
    // running or finishing is dropped from the list. The pointer is only
    // compared until the request is known to be running, so one already
    // let go of is never looked at.
    int finishingUp = 0;
    std::erase_if(m_transferEnded, [&](Net::Request* request) {
        if (!runningTasks.contains(request) || !request->isFinishingUp())
            return true;
        ++finishingUp;
        return false;
    });
    const int committingAllowed = std::max(effectiveLimit(), committingBesideTransfersAtLeast);
    return int(runningTasks.size()) - std::min(finishingUp, committingAllowed);
}

void NetJob::startNextTransfer()
{
    // With the slot held until the commit, each transfer waited for the
    // writer of the one before it. One level deep, as ConcurrentTask refills.
    if (m_startingNext || !isRunning() || queue.isEmpty() || m_retryWait->isActive() || !startsNextAtOnce())
        return;
    m_startingNext = true;
    ConcurrentTask::executeNextSubTask();
    m_startingNext = false;
}

int NetJob::size() const
{
    return totalSize();
}

QList<Net::Request*> NetJob::getFailedActions() const
{
    QList<Net::Request*> failed;
    for (const auto& task : failedTasks)
        if (auto* request = qobject_cast<Net::Request*>(task.get()))
            failed.append(request);
    return failed;
}

QStringList NetJob::getFailedFiles() const
{
    QStringList files;
    for (auto* request : getFailedActions())
        files.append(request->url().toString());
    return files;
}

bool NetJob::canAbort() const
{
    for (const auto& task : queue)
        if (!task->canAbort())
            return false;
    for (const auto& task : runningTasks)
        if (!task->canAbort())
            return false;
    return true;
}

bool NetJob::abort()
{
    m_retryWait->stop();
    for (const auto& task : std::as_const(queue))
        failedTasks.insert(task.get(), task);
    queue.clear();

    const QList<Task::Ptr> running = runningTasks.values();
    if (running.isEmpty()) {
        if (isRunning())
            Task::emitAborted();
        return true;
    }
    bool all = true;
    for (const auto& task : running)
        all = task->abort() && all;
    if (!isRunning())
        return all;
    if (all) {
        Task::emitAborted();
        return true;
    }
    emitFailed(tr("Failed to abort all tasks in the NetJob!"));
    return false;
}

void NetJob::executeNextSubTask()
{
    if (m_retryWait->isActive())
        return;
    // Once the disk is full nothing more can be saved: what is still queued
    // is not fetched, and the job ends with the full disk's words.
    if (isRunning() && !queue.isEmpty() && fullDiskFailure())
        queue.clear();
    if (isRunning() && queue.isEmpty() && runningTasks.isEmpty() && !failedTasks.isEmpty() &&
        m_tryNumber <= m_retryLimit) {
        // The next pass waits as long as the slowest server asked (429 and
        // 503 may say how long); answers that refuse the request itself are
        // not tried again.
        bool anyToRetry = false;
        qint64 waitSeconds = 0;
        for (const auto& task : std::as_const(failedTasks)) {
            auto* request = qobject_cast<Net::Request*>(task.get());
            if (!isRetried(request))
                continue;
            anyToRetry = true;
            if (request && request->retryAfter())
                waitSeconds = std::max(waitSeconds, *request->retryAfter());
        }
        if (anyToRetry) {
            waitSeconds = std::min<qint64>(waitSeconds, longestRetryWait.count());
            if (waitSeconds > 0) {
                setStatus(tr("The server asked to wait: trying again in %n second(s)", "", int(waitSeconds)));
                m_retryWait->start(std::chrono::seconds(waitSeconds));
                return;
            }
            retryFailed();
            return;
        }
    }
    ConcurrentTask::executeNextSubTask();
}

void NetJob::retryFailed()
{
    if (!isRunning())
        return;
    ++m_tryNumber;
    const auto failed = failedTasks;
    for (auto it = failed.cbegin(); it != failed.cend(); ++it) {
        auto* request = qobject_cast<Net::Request*>(it.value().get());
        if (!isRetried(request))
            continue;
        if (request)
            request->setTryNumber(m_tryNumber);
        doneTasks.remove(it.key());
        failedTasks.remove(it.key());
        succeededTasks.remove(it.key());
        queue.append(it.value());
    }
    m_retryUploads = false;
    // Every free slot takes a request at once, as at the job's start.
    do
        ConcurrentTask::executeNextSubTask();
    while (isRunning() && !queue.isEmpty() && slotsInUse() < effectiveLimit());
}

bool NetJob::isRetried(const Net::Request* request) const
{
    if (!request)
        return true;
    if (request->isFinalFailure())
        return false;
    // An upload the server may have acted on goes again only when the user
    // asks; a rate limit says the server did not act on it.
    return !request->isUpload() || m_retryUploads || request->replyStatusCode() == 429;
}

Net::Request* NetJob::fullDiskFailure() const
{
    for (const auto& task : std::as_const(failedTasks)) {
        auto* request = qobject_cast<Net::Request*>(task.get());
        if (request && request->failedForFullDisk())
            return request;
    }
    return nullptr;
}

QString NetJob::unreachableCause() const
{
    const auto failed = getFailedActions();
    if (failed.isEmpty())
        return {};
    for (const auto* request : failed) {
        // The codes below the proxy's are the connection's own.
        const auto error = request->error();
        if (error == QNetworkReply::NoError || error >= QNetworkReply::ProxyConnectionRefusedError || request->failedForFullDisk())
            return {};
        // Stopped for silence after the server took the request: it is there,
        // only slow, and the next lookup may well get its answer.
        if (error == QNetworkReply::OperationCanceledError && request->wasSent())
            return {};
    }
    const auto* first = failed.first();
    // A stopped transfer's own reason says how long it waited.
    QString cause = first->error() == QNetworkReply::OperationCanceledError && !first->failReason().isEmpty() ? first->failReason()
                                                                                                           : first->errorString();
    if (cause.isEmpty())
        cause = first->failReason();
    if (cause.size() > 1 && cause.at(0).isUpper() && cause.at(1).isLower())
        cause[0] = cause.at(0).toLower();
    return cause;
}

void NetJob::emitFailed(QString reason)
{
    if (const auto* full = fullDiskFailure(); full && isRunning()) {
        Task::emitFailed(full->failReason());
        return;
    }
    auto* prompt = Net::JobFailurePrompt::get();
    bool worthAsking = false;
    for (auto* request : getFailedActions()) {
        // A refused body would come again as it was; an upload the service
        // refused is its caller's to explain, with the service's reason; a
        // full disk is no network error.
        if (request->failedItsCheck() || request->failedForFullDisk() ||
            (request->isUpload() && request->replyStatusCode() >= 400))
            continue;
        const auto error = request->error();
        if (error != QNetworkReply::HostNotFoundError && error != QNetworkReply::NetworkSessionFailedError)
            worthAsking = true;
    }
    if (!prompt || !m_askRetry || !worthAsking || !isRunning()) {
        Task::emitFailed(reason);
        return;
    }

    Net::JobFailureReport report;
    report.jobName = objectName();
    report.attempts = m_tryNumber;
    report.requests = doneCount();
    report.failed = int(failedTasks.size());
    // Each request's own reason names what failed; the reply's text may be "Unknown error".
    for (auto* request : getFailedActions()) {
        const QString why = request->failReason();
        report.failures.append({ request->url(), why.isEmpty() ? request->errorString() : why });
    }

    QPointer<NetJob> self(this);
    prompt->ask(report, this, [self, reason](bool retry) {
        if (!self || !self->isRunning())
            return;
        if (retry) {
            ++self->m_retryLimit;
            self->m_retryUploads = true;
            self->executeNextSubTask();
        } else {
            self->Task::emitFailed(reason);
        }
    });
}

void NetJob::updateState()
{
    const int done = doneCount();
    const int total = size();
    // Called for every chunk of every body: the counts go out when they
    // change. A job of one request then shows its bytes (ConcurrentTask),
    // so its counts go out every time, as before.
    if (total <= 1 || m_progressCounts != std::array<int, 2>{ done, total }) {
        m_progressCounts = total <= 1 ? std::array<int, 2>{ -1, -1 } : std::array<int, 2>{ done, total };
        emit progress(done, total);
    }
    // Called on every progress step of every request; the text is built again
    // only when one of its counts changed.
    const int running = int(runningTasks.size());
    if (m_statusCounts != std::array<int, 3>{ running, done, total }) {
        m_statusCounts = { running, done, total };
        m_statusText = statusText(running, done, total);
    }
    setStatus(m_statusText);
}

QString NetJob::statusText(int running, int done, int total)
{
    const std::array<int, 3> counts{ running, done, total };
    // Built at every start and end of a request: the translation is looked
    // up and cut at its markers once, and each text is put together from
    // the pieces without parsing it again.
    if (m_statusPieces.isEmpty()) {
        const QString text = tr("Executing %1 task(s) (%2 out of %3 are done)");
        QStringList pieces;
        std::array<int, 3> order{};
        std::array<bool, 3> seen{};
        qsizetype from = 0;
        for (qsizetype at = 0; (at = text.indexOf(QLatin1Char('%'), from)) >= 0;) {
            const int marker = at + 1 < text.size() ? text.at(at + 1).unicode() - '1' : -1;
            const bool alone = !(at + 2 < text.size() && text.at(at + 2).isDigit());
            if (marker < 0 || marker > 2 || !alone || seen[marker] || pieces.size() == 3) {
                pieces.clear();
                break;
            }
            seen[marker] = true;
            order[pieces.size()] = marker;
            pieces.append(text.mid(from, at - from));
            from = at + 2;
        }
        // Not the usual three markers: as QString::arg reads it.
        if (pieces.size() != 3)
            return text.arg(QString::number(running), QString::number(done), QString::number(total));
        pieces.append(text.mid(from));
        m_statusPieces = pieces;
        m_statusOrder = order;
        m_statusPiecesLength = 0;
        for (const QString& piece : std::as_const(pieces))
            m_statusPiecesLength += piece.size();
    }
    QString result;
    result.reserve(m_statusPiecesLength + 3 * 11);
    for (int i = 0; i < 3; ++i) {
        result.append(m_statusPieces[i]);
        char digits[12];
        const char* end = std::to_chars(std::begin(digits), std::end(digits), counts[m_statusOrder[i]]).ptr;
        result.append(QLatin1String(digits, end - digits));
    }
    result.append(m_statusPieces[3]);
    return result;
}
