#pragma once

#include "tasks/Task.h"
#include "net/BodyLimit.h"
#include "net/HeaderProxy.h"
#include "net/RequestSpec.h"
#include "net/Sink.h"
#include "net/WatchedValidator.h"

#include <QBasicTimer>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QLoggingCategory;
class QNetworkAccessManager;
struct MetaEntry;
using MetaEntryPtr = std::shared_ptr<MetaEntry>;

namespace Net {

// One HTTP transfer run as a task: sends the request, streams the reply body
// into its sink, follows redirects, waits on HTTP 429 when allowed.
class Request : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<Request>;

    enum Options {
        NoOptions = 0,
        UseLocalCopyOnError = 1,
        EternalEntry = 2,
        RetryOnRateLimit = 4,
        ApiHeaders = 8,
    };

    explicit Request(const RequestSpec& spec);
    ~Request() override;

    // Factories: each pairs the request with the right sink.
    static Ptr make(const RequestSpec& spec);
    static Ptr makeCached(const QUrl& url, MetaEntryPtr entry, int options = 0);
    static Ptr makeFile(const QUrl& url, const QString& path, int options = 0);
    // The body is kept in memory, up to the bound of its kind.
    static std::pair<Ptr, QByteArray*> makeByteArray(const QUrl& url, int options = 0, BodyLimit limit = {});
    static std::pair<Ptr, QByteArray*> makeUpload(const QUrl& url, const QByteArray& body, int options = 0);

    bool canAbort() const override { return true; }

    void setNetwork(QNetworkAccessManager* manager) { network = manager; }
    void setSink(std::unique_ptr<Sink> newSink) { sink = std::move(newSink); }
    Sink* getSink() const { return sink.get(); }
    void addValidator(Validator* validator);
    void addHeaderProxy(HeaderProxy* proxy);
    void setRetryOnRateLimit(bool enabled);

    int replyStatusCode() const;
    // The wait the server asked for (Retry-After on 429 or 503) before the
    // next try, in seconds; none when the last answer did not say.
    std::optional<qint64> retryAfter() const { return m_retryAfter; }
    // Whether trying the request again cannot help: the server refused the
    // request itself (4xx other than 408 and 429), or the request already
    // waited out the rate limit as long as it may, a check refused its body,
    // or the disk is full.
    bool isFinalFailure() const;
    // The body came whole and one of its checks (checksum, size, content)
    // refused it: the same bytes would come again.
    bool failedItsCheck() const { return m_checkFailed; }
    // The body could not be written for a full disk (see Sink::diskFull).
    bool failedForFullDisk() const { return sink && sink->diskFull(); }
    // The request asks the server to act (POST, PUT, PATCH, DELETE): its job
    // sends it again only after a rate limit or when the user asks.
    bool isUpload() const;
    // The file named in failure texts: the target's name for a file download,
    // else the address's last segment.
    QString displayName() const;
    void setDisplayName(const QString& name) { m_displayName = name; }
    // Which try of its job the next run is, for failure texts.
    void setTryNumber(int number) { m_tryNumber = number; }
    QNetworkReply::NetworkError error() const;
    QString errorString() const;
    QUrl url() const { return m_url; }
    Method method() const { return m_method; }
    int options() const { return m_options; }
    const QLoggingCategory& logCategory() const { return m_logCategory(); }
    // The reply has ended and only the sink's writing and commit are left.
    bool isFinishingUp() const { return m_finishing; }
    // The last try's request went out over a connection the server took: a
    // time-out after that is a slow server, not one out of reach.
    bool wasSent() const { return m_sent; }

signals:
    // The reply ended and its body is all in the sink, which is still to
    // check, write and commit it (the request may end at once after).
    void transferEnded();

public slots:
    bool abort() override;
    void executeTask() override;

protected:
    virtual QNetworkReply* createReply(QNetworkRequest& request);
    // Ends the transfer as refused by a check of its body (see failedItsCheck).
    void refuseBody(const QString& reason);
    void timerEvent(QTimerEvent* event) override;

private slots:
    void onProgress(qint64 bytesReceived, qint64 bytesTotal);
    void downloadError(QNetworkReply::NetworkError error);
    void sslErrors(const QList<QSslError>& errors);
    void downloadFinished();
    void downloadReadyRead();

private:
    enum class RedirectResult { None, Followed, Failed };
    RedirectResult handleRedirect();
    bool refetchLargeBodyOverHttp1(qint64 chunkSize);
    void applyRateLimit(qint64 waitSeconds);
    void releaseReply();
    void retireReply();
    void finishBody();
    // Why a reply that ended without an error is still incomplete; empty when whole.
    QString cutShortReason() const;
    QTimer* ensureRetryTimer();
    QString uidText() const;
    const QString& loggedUrl() const;
    // Host and port of the address, for failure texts.
    QString serverName() const;

    std::unique_ptr<Sink> sink;
    int m_options = 0;
    const QLoggingCategory& (*m_logCategory)() = nullptr;
    std::chrono::steady_clock::time_point lastProgressTime;
    qint64 lastProgressBytes = 0;
    std::chrono::steady_clock::time_point lastDetailsTime;
    QPointer<QNetworkAccessManager> network;
    QPointer<QNetworkReply> reply;
    // The outcome of the last reply, kept once the reply itself is released.
    int m_finalStatus = -1;
    QNetworkReply::NetworkError m_finalError = QNetworkReply::NoError;
    QString m_finalErrorText;
    bool m_hadReply = false;
    bool m_sent = false;
    QByteArray errorBody;
    QUrl m_url;
    mutable QString m_loggedUrl;
    QUrl m_originalUrl;
    std::vector<std::unique_ptr<HeaderProxy>> headerProxies;
    int rateLimitWaits = 0;
    bool m_rateLimitGaveUp = false;
    bool m_checkFailed = false;
    // Set by the validators this request added when one refuses the body.
    std::shared_ptr<std::atomic<BodyRefusal>> m_bodyRefused =
        std::make_shared<std::atomic<BodyRefusal>>(BodyRefusal::None);
    QString m_displayName;
    int m_tryNumber = 1;
    std::optional<qint64> m_retryAfter;
    QTimer* retryTimer = nullptr;
    int redirectCount = 0;
    // Seconds without any bytes moving before the transfer stops.
    int m_transferTimeoutSeconds = 0;
    // Watches that silence: bytes moving only note the time, and the timer,
    // when it fires, waits on for what is left (see timerEvent).
    QBasicTimer m_silenceTimer;
    std::chrono::steady_clock::time_point m_lastActivity;
    // Set once a large body came over HTTP/2: fetched again over HTTP/1.1.
    bool m_http1Only = false;
    // Times this try was sent again because the server turned it away before
    // taking it (HTTP/2 GOAWAY past its stream, REFUSED_STREAM, a connection
    // closed before any answer): none of that is a failed try of the job.
    int m_resends = 0;
    bool m_resendPending = false;
    bool m_resending = false;
    qint64 m_bodyBytes = 0;
    // Waiting for the sink to catch up before reading on, or to finish writing.
    bool m_waitingForSink = false;
    bool m_finishing = false;
    Method m_method = Method::GET;
    RequestBody body;
};

}  // namespace Net
