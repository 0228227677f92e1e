#pragma once

#include <QHash>
#include <QMutex>
#include <QNetworkProxyFactory>

#include <chrono>
#include <functional>

namespace Net {

// The system's proxy choice, asked once per destination and kept a while.
// Qt asks the system (libproxy here) for every request it makes, on the thread
// that makes it, and waits for libproxy's own thread to answer: about 70 µs a
// request on the GUI thread with nothing configured, more when the system
// names a proxy script. The answer is kept by scheme, host and port
// (as browsers ask proxy scripts for HTTPS addresses), so a change in the
// system's settings takes effect within `lifetime`.
class SystemProxyCache : public QNetworkProxyFactory {
public:
    using Resolver = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery&)>;
    using Now = std::function<std::chrono::steady_clock::time_point()>;

    static constexpr std::chrono::seconds lifetime{ 30 };
    // Destinations kept before all are dropped; a launcher talks to a few dozen.
    static constexpr qsizetype capacity = 256;

    // By default the system is asked, and ages are read on the steady clock
    // (a cache's age, unlike a wait shown to the user, must not follow the
    // wall clock when it is set).
    explicit SystemProxyCache(Resolver resolver = {}, Now now = {});
    ~SystemProxyCache() override;

    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query = QNetworkProxyQuery()) override;

private:
    struct Answer {
        QList<QNetworkProxy> proxies;
        std::chrono::steady_clock::time_point askedAt;
    };

    Resolver m_resolver;
    Now m_now;
    QMutex m_lock;
    QHash<QString, Answer> m_answers;
};

// Makes every connection that has no proxy of its own take the system's,
// through the cache above (in place of
// QNetworkProxyFactory::setUseSystemConfiguration).
void useSystemProxies();
// Whether the system's proxies are in use: false once an application proxy or
// another factory replaced them. Tests read it to see what a setting chose.
bool usesSystemProxies();

}  // namespace Net
