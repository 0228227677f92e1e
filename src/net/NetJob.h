#pragma once

#include "tasks/ConcurrentTask.h"
#include "net/Request.h"

#include <QStringList>

#include <array>
#include <chrono>
#include <vector>

class QNetworkAccessManager;
class QTimer;

// A named group of requests run concurrently; failed ones are tried again in
// further passes, and a job that still fails may ask the user to retry.
class NetJob : public ConcurrentTask {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<NetJob>;

    explicit NetJob(QString name, QNetworkAccessManager* network, int maxConcurrent = -1);
    ~NetJob() override;

    bool addNetAction(Net::Request::Ptr action);
    int size() const;
    QList<Net::Request*> getFailedActions() const;
    QStringList getFailedFiles() const;
    void setAskRetry(bool askRetry) { m_askRetry = askRetry; }
    // Why no server answered, when every failed request failed before an
    // answer came (refused, no such host, no route, timed out before the
    // request went out), as the reply tells it ("connection refused"); empty
    // otherwise: a server that took a request and then went silent is slow.
    QString unreachableCause() const;

    bool canAbort() const override;

    // Reported by the network benchmark.
    int tryCount() const { return m_tryNumber; }
    int retryLimit() const { return m_retryLimit; }
    int concurrencyLimitForTests() const { return maxConcurrent; }

    // The longest wait between tries that a server's Retry-After may ask for.
    static constexpr std::chrono::seconds longestRetryWait{ 60 };

public slots:
    bool abort() override;
    void emitFailed(QString reason) override;

protected slots:
    void executeNextSubTask() override;

protected:
    void updateState() override;
    // Requests are independent: a finished one frees its slot for the next at
    // once, until one found the disk full (nothing more could be saved).
    bool startsNextAtOnce() const override;
    // A request that succeeded goes at once unless its sink keeps the body
    // for its maker: a pack's thousands of files would otherwise all stay
    // until the job goes.
    bool letsGoOnSuccess(Task* task) const override;
    // A request whose sink only writes and commits its body gives its slot to
    // the next transfer, up to as many such requests as there are slots, and
    // at least four.
    int slotsInUse() const override;

private:
    void retryFailed();
    // Whether the next pass takes the failed request again.
    bool isRetried(const Net::Request* request) const;
    // A failed request that found the disk full, if any.
    Net::Request* fullDiskFailure() const;
    // The next transfer, started inside the end of the last one.
    void startNextTransfer();

    QNetworkAccessManager* m_networkManager = nullptr;
    // Holds the next pass while the server's Retry-After runs out.
    QTimer* m_retryWait = nullptr;
    // Receives the requests' ends of transfer; the job drops a finished
    // request's other connections, which would take these along.
    QObject* m_transferEnds = nullptr;
    // The requests whose reply ended while they ran, the ones among them
    // still running and finishing up counted by slotsInUse: a walk over
    // these few instead of every running request at each refill.
    mutable std::vector<Net::Request*> m_transferEnded;
    bool m_startingNext = false;
    int m_tryNumber = 1;
    int m_retryLimit = 3;
    bool m_askRetry = true;
    // The user asked to try again: the next pass takes uploads too.
    bool m_retryUploads = false;
    // The status text for the running, done and total counts.
    QString statusText(int running, int done, int total);

    // The done and total counts last told as the job's progress.
    std::array<int, 2> m_progressCounts{ -1, -1 };
    // The last status text and the running, done and total counts it shows.
    std::array<int, 3> m_statusCounts{ -1, -1, -1 };
    QString m_statusText;
    // The translated status text, cut once at its three markers: its
    // pieces, and which count follows each piece but the last (empty when
    // the text does not hold each marker once).
    QStringList m_statusPieces;
    std::array<int, 3> m_statusOrder{};
    qsizetype m_statusPiecesLength = 0;
};
