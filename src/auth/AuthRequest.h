#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QUrl>

#include <optional>

// One request of the sign-in chain, made directly on the network manager so
// that nothing of it (body, headers, link) reaches a log. Ends once with
// finished(); abort() ends it silently.
class AuthRequest : public QObject {
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    AuthRequest(int timeoutMs, QObject* parent = nullptr);
    ~AuthRequest() override;

    void get(const QUrl& url, const Headers& headers = {});
    void post(const QUrl& url, const QByteArray& body, const Headers& headers = {});
    void abort();

    // HTTP status, or 0 when no reply came.
    int status() const { return m_status; }
    QNetworkReply::NetworkError error() const { return m_error; }
    QByteArray body() const { return m_body; }
    // The wait a 429 or 503 answer asked for, in seconds; none when it did not say.
    std::optional<qint64> retryAfter() const { return m_retryAfter; }
    // No whole HTTP reply (refused, unreachable, timed out, cut off, also after
    // a status line) or a server error (5xx).
    bool isNetworkFailure() const;
    // The answer passed the bound of answers kept in memory and was stopped.
    bool wasTooLarge() const { return m_tooLarge; }
    bool isSuccess() const { return m_status >= 200 && m_status < 300 && m_error == QNetworkReply::NoError; }

    // application/x-www-form-urlencoded with every reserved character escaped.
    static QByteArray formBody(const QList<QPair<QString, QString>>& fields);
    static Headers jsonHeaders();

signals:
    void finished();

private:
    void send(const QByteArray& verb, const QUrl& url, const QByteArray& body, const Headers& headers);
    void onFinished();

    int m_timeoutMs;
    QPointer<QNetworkReply> m_reply;
    int m_status = 0;
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    QByteArray m_body;
    std::optional<qint64> m_retryAfter;
    bool m_tooLarge = false;
};
