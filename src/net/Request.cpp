#include "net/Request.h"

#include "core/StringUtils.h"
#include "net/ApiHeaderProxy.h"
#include "net/ByteArraySink.h"
#include "net/Environment.h"
#include "net/HttpDate.h"
#include "net/MetaCacheSink.h"
#include "net/NetLogging.h"
#include "net/Redaction.h"
#include "net/ReplyOutcome.h"
#include "net/TcpSockets.h"

#include <QDateTime>
#include <QHttpMultiPart>
#include <QLocale>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QSslCertificate>
#include <QTimerEvent>

#include <cmath>

namespace Net {

namespace {

// Headers that carry credentials; they do not follow a redirect to another host.
bool isCredentialHeader(const QByteArray& name)
{
    static const QList<QByteArray> names = { "authorization", "proxy-authorization", "x-api-key", "client-id", "cookie" };
    return names.contains(name.toLower());
}

// Scheme, host and port: another port or scheme on one host may be another
// service, so credentials stay with the exact origin they were meant for.
QString originOf(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const int port = url.port(scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1);
    return scheme + QLatin1String("://") + url.host() + QLatin1Char(':') + QString::number(port);
}

// What every request starts from, set up once per user agent: a copy shares
// it until the request adds its own headers.
const QNetworkRequest& baseRequest(const QString& userAgent)
{
    thread_local std::optional<QString> agent;
    thread_local QNetworkRequest base;
    if (agent != userAgent) {
        base = QNetworkRequest();
        // Redirects are followed here, not by Qt: they are counted, checked for a
        // scheme downgrade and stripped of credentials when they change host.
        base.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        base.setHeader(QNetworkRequest::UserAgentHeader, userAgent.toUtf8());
        agent = userAgent;
    }
    return base;
}
}  // namespace

// Requests log their own start and end in their category, which is quiet
// unless enabled; the generic task lines would be written for every request.
Request::Request(const RequestSpec& spec)
    : Task(false), m_options(spec.options), m_url(spec.url), m_originalUrl(spec.url), m_method(spec.method),
      body(spec.body)
{
    // The name shows in every task log line, so secrets in the address are masked.
    setObjectName(spec.objectName.isEmpty() ? QStringLiteral("BYTES:") + redactUrl(spec.url) : spec.objectName);
    switch (spec.method) {
    case Method::GET: m_logCategory = &taskDownloadLogC; break;
    case Method::POST: m_logCategory = &taskUploadLogC; break;
    default: m_logCategory = &taskNetLogC; break;
    }
    if (m_options & ApiHeaders)
        headerProxies.push_back(std::make_unique<ApiHeaderProxy>());
    if (m_options & RetryOnRateLimit)
        ensureRetryTimer();
}

// Only requests that may wait on a rate limit get a timer: a job holds
// thousands of requests and most never need one.
QTimer* Request::ensureRetryTimer()
{
    if (!retryTimer) {
        retryTimer = new QTimer(this);
        retryTimer->setObjectName(QStringLiteral("retryTimer"));
        retryTimer->setSingleShot(true);
        retryTimer->setTimerType(Qt::VeryCoarseTimer);
        connect(retryTimer, &QTimer::timeout, this, &Request::executeTask);
    }
    return retryTimer;
}

Request::~Request()
{
    releaseReply();
}

Request::Ptr Request::make(const RequestSpec& spec)
{
    return Ptr(new Request(spec));
}

Request::Ptr Request::makeCached(const QUrl& url, MetaEntryPtr entry, int options)
{
    auto request = make({ Method::GET, url, {}, options, QStringLiteral("CACHE:") + redactUrl(url) });
    auto* md5 = new ChecksumValidator(QCryptographicHash::Md5);
    request->setSink(std::make_unique<MetaCacheSink>(std::move(entry), md5, (options & EternalEntry) != 0));
    return request;
}

Request::Ptr Request::makeFile(const QUrl& url, const QString& path, int options)
{
    auto request = make({ Method::GET, url, {}, options, QStringLiteral("FILE:") + redactUrl(url) });
    request->setSink(std::make_unique<FileSink>(path));
    request->setDisplayName(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1));
    return request;
}

std::pair<Request::Ptr, QByteArray*> Request::makeByteArray(const QUrl& url, int options, BodyLimit limit)
{
    auto request = make({ Method::GET, url, {}, options, QStringLiteral("BYTES:") + redactUrl(url) });
    auto sink = std::make_unique<ByteArraySink>(std::move(limit));
    QByteArray* output = sink->outputPtr();
    request->setSink(std::move(sink));
    return { request, output };
}

std::pair<Request::Ptr, QByteArray*> Request::makeUpload(const QUrl& url, const QByteArray& data, int options)
{
    auto request = make({ Method::POST, url, data, options, QStringLiteral("BYTES:") + redactUrl(url) });
    auto sink = std::make_unique<ByteArraySink>();
    QByteArray* output = sink->outputPtr();
    request->setSink(std::move(sink));
    return { request, output };
}

void Request::addValidator(Validator* validator)
{
    if (validator && sink)
        sink->addValidator(new WatchedValidator(validator, m_bodyRefused));
    else
        delete validator;
}

void Request::addHeaderProxy(HeaderProxy* proxy)
{
    if (proxy)
        headerProxies.push_back(std::unique_ptr<HeaderProxy>(proxy));
}

void Request::setRetryOnRateLimit(bool enabled)
{
    if (enabled) {
        m_options |= RetryOnRateLimit;
        ensureRetryTimer();
    } else
        m_options &= ~RetryOnRateLimit;
}

bool Request::isFinalFailure() const
{
    if (m_rateLimitGaveUp || m_checkFailed || failedForFullDisk())
        return true;
    const int status = replyStatusCode();
    return status >= 400 && status < 500 && status != 408 && status != 429;
}

bool Request::isUpload() const
{
    return m_method == Method::POST || m_method == Method::PUT || m_method == Method::PATCH ||
           m_method == Method::DELETE;
}

QString Request::displayName() const
{
    if (!m_displayName.isEmpty())
        return m_displayName;
    const QString name = m_originalUrl.fileName();
    return name.isEmpty() ? redactUrl(m_originalUrl) : name;
}

void Request::refuseBody(const QString& reason)
{
    state = State::Failed;
    m_checkFailed = true;
    m_failReason = reason;
}

int Request::replyStatusCode() const
{
    if (!reply)
        return m_finalStatus;
    const QVariant code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return code.isValid() ? code.toInt() : -1;
}

QNetworkReply::NetworkError Request::error() const
{
    return reply ? reply->error() : m_finalError;
}

QString Request::errorString() const
{
    if (reply)
        return redactText(reply->errorString());
    return m_hadReply ? redactText(m_finalErrorText) : QString();
}

const QString& Request::loggedUrl() const
{
    // Redacted once per address, not on every log line.
    if (m_loggedUrl.isEmpty())
        m_loggedUrl = redactUrl(m_url);
    return m_loggedUrl;
}

QString Request::uidText() const
{
    return getUid().toString();
}

void Request::releaseReply()
{
    if (!reply)
        return;
    QNetworkReply* old = reply;
    reply = nullptr;
    m_silenceTimer.stop();
    // A finished reply sends nothing more; its connections go when it does.
    if (old->isRunning()) {
        old->disconnect(this);
        old->abort();
    }
    old->deleteLater();
}

void Request::retireReply()
{
    // A finished job keeps its requests; their replies and buffers are not
    // needed any more, only what the job may still ask about the outcome.
    if (reply) {
        m_finalStatus = replyStatusCode();
        m_retryAfter = m_finalStatus == 429 || m_finalStatus == 503 ? retryAfterSeconds(*reply) : std::nullopt;
        m_finalError = reply->error();
        m_finalErrorText = reply->errorString();
        m_hadReply = true;
    }
    releaseReply();
    errorBody = QByteArray();
}

void Request::executeTask()
{
    if (!network)
        network = Environment::get()->network();

    if (state == State::AbortedByUser) {
        qCWarning(m_logCategory) << uidText() << "Attempt to start an aborted Request:" << loggedUrl();
        emit aborted();
        emit finished();
        return;
    }
    if (!sink) {
        emitFailed(tr("Request has nowhere to put the reply"));
        return;
    }

    m_checkFailed = false;
    m_bodyRefused->store(BodyRefusal::None);
    m_resendPending = false;
    if (!m_resending)
        m_resends = 0;
    auto* env = Environment::get();
    QNetworkRequest request = baseRequest(env->userAgent());
    request.setUrl(m_url);
    if (m_http1Only)
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);

    const auto start = sink->init(request);
    if (!start) {
        emitFailed(start.error());
        return;
    }
    if (*start == Sink::StartState::Satisfied) {
        qCDebug(m_logCategory) << uidText() << "Request cache hit" << loggedUrl();
        emitSucceeded();
        return;
    }
    qCDebug(m_logCategory) << uidText() << "Running" << loggedUrl();

    // Only a redirect changes the address; most requests never compare origins.
    const bool crossHost = redirectCount > 0 && originOf(m_url) != originOf(m_originalUrl);
    for (const auto& proxy : headerProxies) {
        for (const auto& header : proxy->headers(request)) {
            if (crossHost && isCredentialHeader(header.headerName))
                continue;
            request.setRawHeader(header.headerName, header.headerValue);
        }
    }
    // Not Qt's transfer time-out: it restarts its timer through a queued call
    // for every chunk and progress step of every reply (see timerEvent).
    m_transferTimeoutSeconds = env->requestTimeoutSeconds();

    lastProgressTime = std::chrono::steady_clock::now();
    m_lastActivity = lastProgressTime;
    lastProgressBytes = 0;
    m_bodyBytes = 0;
    lastDetailsTime = lastProgressTime;

    QNetworkReply* created = createReply(request);
    if (!created)
        return;
    releaseReply();
    reply = created;
    m_finalStatus = -1;
    m_retryAfter.reset();
    m_finalError = QNetworkReply::NoError;
    m_finalErrorText.clear();
    m_hadReply = false;
    // Bounded read buffer over HTTP/1.1: a sink slower than the network
    // throttles the transfer instead of piling the body up in memory. Qt's
    // HTTP/2 client ignores the bound (see refetchLargeBodyOverHttp1), yet
    // with one set it sends a call to its thread after every read: set once
    // the reply says which protocol it came over.
    connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
        if (!reply)
            return;
        if (reply->readBufferSize() == 0 && !reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
            reply->setReadBufferSize(4 * 1024 * 1024);
        bool known = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        sink->expectLength(known ? length : -1);
    });
    if (body.index() != 0)  // nothing to upload otherwise
        connect(reply, &QNetworkReply::uploadProgress, this, &Request::onProgress);
    connect(reply, &QNetworkReply::downloadProgress, this, &Request::onProgress);
    connect(reply, &QNetworkReply::finished, this, &Request::downloadFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &Request::downloadError);
    connect(reply, &QNetworkReply::sslErrors, this, &Request::sslErrors);
    connect(reply, &QNetworkReply::readyRead, this, &Request::downloadReadyRead);
    m_sent = false;
    connect(reply, &QNetworkReply::requestSent, this, [this] { m_sent = true; });
    // Emitted once per new connection (its TLS handshake), not per request.
    connect(reply, &QNetworkReply::encrypted, this, [] { sendTcpAtOnce(); });
    if (m_transferTimeoutSeconds > 0)
        m_silenceTimer.start(m_transferTimeoutSeconds * 1000, Qt::CoarseTimer, this);
    // Set once the request is on its way and wired up: a job's next request
    // starts in the end of the one before, and its text need not hold it up.
    // An observer may abort the request from here; its reply then ends it.
    setStatus(tr("Requesting %1").arg(truncateUrlHumanFriendly(m_url, 80)));
}

void Request::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_silenceTimer.timerId()) {
        Task::timerEvent(event);
        return;
    }
    if (!reply || reply->isFinished()) {
        m_silenceTimer.stop();
        return;
    }
    const auto timeout = std::chrono::seconds(m_transferTimeoutSeconds);
    const auto silence = std::chrono::steady_clock::now() - m_lastActivity;
    if (silence < timeout) {
        m_silenceTimer.start(int(std::chrono::ceil<std::chrono::milliseconds>(timeout - silence).count()), Qt::CoarseTimer,
                             this);
        return;
    }
    // As Qt's own time-out does: the cancel comes to downloadError, which
    // names it (abort() disconnects from it first).
    m_silenceTimer.stop();
    reply->abort();
}

QNetworkReply* Request::createReply(QNetworkRequest& request)
{
    if (m_method == Method::GET)
        return network->get(request);

    const QByteArray verb = methodVerb(m_method);
    auto defaultContentType = [&] {
        if (m_method == Method::POST && !request.hasRawHeader("Content-Type"))
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    };
    switch (body.index()) {
    case 1:
        defaultContentType();
        return network->sendCustomRequest(request, verb, std::get<QByteArray>(body));
    case 2: {
        auto device = std::get<DeviceProducer>(body)();
        if (!device) {
            emitFailed(device.error());
            return nullptr;
        }
        if (*device)
            (*device)->setParent(this);
        return network->sendCustomRequest(request, verb, *device);
    }
    case 3: {
        auto multiPart = std::get<MultiPartProducer>(body)();
        if (!multiPart) {
            emitFailed(multiPart.error());
            return nullptr;
        }
        if (*multiPart)
            (*multiPart)->setParent(this);
        return network->sendCustomRequest(request, verb, *multiPart);
    }
    case 4: {
        defaultContentType();
        auto bytes = std::get<BytesProducer>(body)();
        if (!bytes) {
            emitFailed(bytes.error());
            return nullptr;
        }
        return network->sendCustomRequest(request, verb, *bytes);
    }
    default:
        return network->sendCustomRequest(request, verb, static_cast<QIODevice*>(nullptr));
    }
}

namespace {

// Above this size a body is not taken over HTTP/2 (see refetchLargeBodyOverHttp1).
constexpr qint64 kLargestHttp2Body = 16 * 1024 * 1024;
// What a sink may hold unwritten before the reply is no longer read.
constexpr qint64 kLargestSinkBacklog = 8 * 1024 * 1024;
// How much of an error answer's body is kept for the log.
constexpr qsizetype kLargestErrorBodyKept = 64 * 1024;
}

bool Request::refetchLargeBodyOverHttp1(qint64 chunkSize)
{
    // Qt 6.4's HTTP/2 client ignores the reply's read buffer size: it takes the
    // whole body in as fast as the link allows, so a large file whose writing
    // falls behind ends up in memory. Small files keep HTTP/2's multiplexing;
    // a large one is fetched again over HTTP/1.1, where the bounded buffer
    // throttles the transfer. Known from Content-Length, or once that much
    // came without one.
    m_bodyBytes += chunkSize;
    if (m_http1Only || !reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool())
        return false;
    bool knownLength = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&knownLength);
    if (knownLength ? length <= kLargestHttp2Body : m_bodyBytes <= kLargestHttp2Body)
        return false;
    qCDebug(m_logCategory) << uidText() << "Large body over HTTP/2; fetching it over HTTP/1.1:" << loggedUrl();
    m_http1Only = true;
    sink->abort();
    releaseReply();
    executeTask();
    return true;
}

void Request::downloadReadyRead()
{
    if (state != State::Running) {
        qCCritical(m_logCategory) << uidText() << "Cannot write download data! illegal status" << getStatus();
        return;
    }
    if (refetchLargeBodyOverHttp1(reply->bytesAvailable()))
        return;
    // A sink that writes on another thread and fell behind: the body waits
    // in the reply's bounded buffer instead of piling up in the sink.
    if (sink->backlog() > kLargestSinkBacklog) {
        if (!m_waitingForSink) {
            m_waitingForSink = true;
            sink->whenWritten(this, kLargestSinkBacklog / 2, [this] {
                m_waitingForSink = false;
                if (reply && state == State::Running && reply->bytesAvailable() > 0)
                    downloadReadyRead();
            });
        }
        return;
    }
    // One allocation of the exact size; readAll() grows its buffer in steps.
    QByteArray data = reply->read(reply->bytesAvailable());
    if (replyStatusCode() > 399 && errorBody.size() < kLargestErrorBodyKept)
        errorBody.append(data.left(kLargestErrorBodyKept - errorBody.size()));
    if (auto written = sink->write(data); !written) {
        state = State::Failed;
        m_failReason = written.error();
        m_checkFailed = sink->refusedBody();
        qCCritical(m_logCategory) << uidText() << "Failed to process response chunk:" << written.error();
        // The rest of the body would only wait in the reply: the transfer
        // stops here, and its end reports the sink's reason, not a cancel.
        disconnect(reply, &QNetworkReply::errorOccurred, this, nullptr);
        reply->abort();
    }
}

void Request::onProgress(qint64 bytesReceived, qint64 bytesTotal)
{
    setProgress(bytesReceived, bytesTotal);
    // The text is for people: a few updates a second are enough, and building
    // it for every chunk of a large body costs more than writing the chunk.
    // A transfer done within the first quarter second never shows it: a job's
    // thousands of small files would each build it at their start and end.
    const auto now = std::chrono::steady_clock::now();
    m_lastActivity = now;
    const bool last = bytesTotal > 0 && bytesReceived >= bytesTotal;
    const bool shown = lastDetailsTime != lastProgressTime;
    if (now - lastDetailsTime < std::chrono::milliseconds(250) && !(last && shown))
        return;
    lastDetailsTime = now;
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - lastProgressTime).count();
    setDetails(transferDetails(bytesReceived, bytesTotal, elapsed, lastProgressBytes));
}

void Request::downloadError(QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::OperationCanceledError) {
        // abort() disconnects before it cancels the reply: a cancel that
        // arrives here is the transfer time-out, which Qt counts from the
        // last bytes that moved, never over the whole body.
        qCCritical(m_logCategory) << uidText() << "Timed out" << loggedUrl();
        state = State::Failed;
        // Named by its file too: a job fetches many from one server. The
        // name a person knows it by, where the address names it by a hash.
        m_failReason = tr("The transfer of %1 was stopped: %2 sent nothing for %n second(s).", "", m_transferTimeoutSeconds)
                           .arg(displayName(), serverName());
        if (m_tryNumber > 1)
            m_failReason += QLatin1Char(' ') + tr("It was tried %n time(s).", "", m_tryNumber);
        return;
    }

    if (reply && replyStatusCode() == 429 && (m_options & RetryOnRateLimit)) {
        qCDebug(m_logCategory) << uidText() << "Rate Limited!";
        qint64 wait = qint64(10.0 * std::pow(2.0, rateLimitWaits));
        if (const auto asked = retryAfterSeconds(*reply); asked && *asked > 0)
            wait = *asked;
        applyRateLimit(wait);
        return;
    }

    // Only when nothing of an answer came.
    if (reply && m_bodyBytes == 0 && m_resends < mostResendsPerTry && neverReachedServer(*reply, error, isUpload())) {
        qCWarning(m_logCategory) << uidText() << "Sending again, turned away before any answer:" << loggedUrl()
                                 << redactText(reply->errorString());
        m_resendPending = true;
        return;
    }

    if ((m_options & UseLocalCopyOnError) && sink && sink->hasLocalData()) {
        state = State::Succeeded;
        return;
    }

    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    qCCritical(m_logCategory) << uidText() << "Failed" << loggedUrl() << "with error" << (name ? name : "?");
    if (reply)
        qCCritical(m_logCategory) << uidText() << "HTTP status:" << replyStatusCode() << redactText(reply->errorString());
    if (!errorBody.isEmpty())
        qCCritical(m_logCategory) << uidText() << "Response from server:" << redactBytes(errorBody);
    state = State::Failed;
    m_failReason = reply ? redactText(reply->errorString()) : QString();
    // Below the proxy, content and server errors, Qt's texts ("Connection
    // refused", "Connection closed") do not say which server it was.
    if (reply && error < QNetworkReply::ProxyConnectionRefusedError)
        m_failReason = tr("The transfer from %1 failed: %2").arg(serverName(), m_failReason);
}

// Qt may end a reply whose connection closed mid-body without an error; a
// body shorter than the length the server declared is a failed transfer.
// A compressed body is decoded by Qt, so its length cannot be compared.
QString Request::cutShortReason() const
{
    if (!reply || m_method == Method::HEAD)
        return {};
    const int status = replyStatusCode();
    if (status == 204 || status == 304)
        return {};
    const QByteArray encoding = reply->rawHeader("Content-Encoding").trimmed().toLower();
    if (!encoding.isEmpty() && encoding != "identity")
        return {};
    bool known = false;
    const qint64 declared = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    if (!known || m_bodyBytes >= declared)
        return {};
    return tr("The transfer from %1 ended after %2 of %3 bytes.").arg(serverName()).arg(m_bodyBytes).arg(declared);
}

QString Request::serverName() const
{
    return m_url.adjusted(QUrl::RemoveUserInfo).authority();
}

void Request::applyRateLimit(qint64 waitSeconds)
{
    ++rateLimitWaits;
    if (rateLimitWaits <= 4 && waitSeconds <= 60) {
        qCDebug(m_logCategory) << uidText() << "Retyring Request in" << waitSeconds << "seconds";
        setStatus(tr("Rate Limited: Waiting %n second(s)", "", int(waitSeconds)));
        ensureRetryTimer()->start(int(waitSeconds * 1000));
        return;
    }
    const QDateTime until = QDateTime::currentDateTime().addSecs(waitSeconds);
    m_rateLimitGaveUp = true;
    state = State::Failed;
    m_failReason = tr("Request Rate Limited for %n second(s): Retry After %1", "", int(waitSeconds))
                       .arg(QLocale::system().toString(until, QLocale::ShortFormat));
}

void Request::sslErrors(const QList<QSslError>& errors)
{
    int i = 1;
    for (const auto& e : errors) {
        qCCritical(m_logCategory).nospace() << uidText() << " Request " << loggedUrl() << " SSL Error #" << i
                                            << ": " << e.errorString();
        qCCritical(m_logCategory) << uidText() << "Certificate in question:\n" << e.certificate().toText();
        ++i;
    }
}

void Request::downloadFinished()
{
    m_silenceTimer.stop();
    if (retryTimer && retryTimer->isActive())
        return;
    if (m_resendPending && state == State::Running) {
        // On a new stream, and a new connection when the old one is going.
        ++m_resends;
        sink->abort();
        releaseReply();
        m_resending = true;
        executeTask();
        m_resending = false;
        return;
    }
    switch (handleRedirect()) {
    case RedirectResult::Followed:
        qCDebug(m_logCategory) << uidText() << "Request redirected:" << loggedUrl();
        return;
    case RedirectResult::Failed:
        retireReply();
        return;
    case RedirectResult::None:
        break;
    }

    switch (state) {
    case State::Succeeded:
        qCDebug(m_logCategory) << uidText() << "Request failed but we are allowed to proceed:" << loggedUrl();
        sink->abort();
        retireReply();
        emit succeeded();
        emit finished();
        return;
    case State::Failed:
        qCDebug(m_logCategory) << uidText() << "Request failed in previous step:" << loggedUrl();
        sink->abort();
        retireReply();
        emit failed(m_failReason);
        emit finished();
        return;
    case State::AbortedByUser:
        qCDebug(m_logCategory) << uidText() << "Request aborted in previous step:" << loggedUrl();
        sink->abort();
        retireReply();
        emit aborted();
        emit finished();
        return;
    default:
        break;
    }

    QByteArray extra = reply->read(reply->bytesAvailable());
    m_bodyBytes += extra.size();
    if (!extra.isEmpty()) {
        qCDebug(m_logCategory) << uidText() << "Writing extra" << extra.size() << "bytes";
        if (auto written = sink->write(extra); !written) {
            qCDebug(m_logCategory) << uidText() << "Request failed to write:" << loggedUrl();
            m_checkFailed = sink->refusedBody();
            sink->abort();
            retireReply();
            emitFailed(written.error());
            return;
        }
    }
    // The reply has ended: its slot goes to the next transfer before the body
    // is checked and handed on, which the sink then writes and commits.
    m_finishing = true;
    emit transferEnded();
    if (m_finishing && state == State::Running)
        finishBody();
}

void Request::finishBody()
{
    m_finishing = false;
    if (!reply)
        return;
    if (state == State::AbortedByUser) {
        // abort() already told the job.
        sink->abort();
        retireReply();
        return;
    }
    if (const QString cut = cutShortReason(); !cut.isEmpty()) {
        qCCritical(m_logCategory) << uidText() << "Failed" << loggedUrl() << "with error" << "body cut short";
        sink->abort();
        retireReply();
        if ((m_options & UseLocalCopyOnError) && sink->hasLocalData())
            emitSucceeded();
        else
            emitFailed(cut);
        return;
    }
    // The sink may commit on its writer; an abort meanwhile drops its answer.
    m_finishing = true;
    sink->finalizeLater(*reply, this, [this](std::expected<void, QString> done) {
        m_finishing = false;
        if (!reply)
            return;
        if (!done) {
            qCDebug(m_logCategory) << uidText() << "Request failed to finalize:" << loggedUrl();
            sink->abort();
            retireReply();
            const BodyRefusal refusal = m_bodyRefused->load();
            // The same bytes would come again: the request is not tried again.
            m_checkFailed = refusal != BodyRefusal::None;
            if (refusal == BodyRefusal::Declared)
                emitFailed(tr("The download of %1 failed its check: %2").arg(displayName(), done.error()));
            else
                emitFailed(done.error());
            return;
        }
        qCDebug(m_logCategory) << uidText() << "Request succeeded:" << loggedUrl();
        retireReply();
        emitSucceeded();
    });
}

bool Request::abort()
{
    if (retryTimer)
        retryTimer->stop();
    if (isFinished())
        return true;
    state = State::AbortedByUser;
    m_failReason = tr("Aborted");
    if (m_finishing) {
        // The body was still being written or committed: it is dropped, and
        // the target stays unless its rename was already under way.
        m_finishing = false;
        sink->abort();
        retireReply();
    }
    if (!reply || reply->isFinished()) {
        emit aborted();
        emit finished();
    } else {
        disconnect(reply, &QNetworkReply::errorOccurred, nullptr, nullptr);
        reply->abort();
    }
    return true;
}

}  // namespace Net
