#include "net/SystemProxies.h"

#include <QMutexLocker>

#include <atomic>

namespace Net {

namespace {

// The cache Qt holds as its application factory, if any; Qt deletes it when
// another proxy or factory is set.
std::atomic<SystemProxyCache*> installed{ nullptr };

QString keyOf(const QNetworkProxyQuery& query)
{
    // For an address the tag is its scheme and the peer its host and port.
    const QString tag = query.protocolTag();
    const QString host = query.peerHostName();
    QString key;
    key.reserve(tag.size() + host.size() + 24);
    key += QString::number(int(query.queryType()));
    key += QLatin1Char(' ');
    key += tag;
    key += QLatin1Char('\n');
    key += host;
    key += QLatin1Char('\n');
    key += QString::number(query.peerPort());
    key += QLatin1Char(':');
    key += QString::number(query.localPort());
    return key;
}

}  // namespace

SystemProxyCache::SystemProxyCache(Resolver resolver, Now now)
    : m_resolver(resolver ? std::move(resolver) : Resolver(&QNetworkProxyFactory::systemProxyForQuery)),
      m_now(now ? std::move(now) : Now(&std::chrono::steady_clock::now))
{}

SystemProxyCache::~SystemProxyCache()
{
    SystemProxyCache* self = this;
    installed.compare_exchange_strong(self, nullptr);
}

QList<QNetworkProxy> SystemProxyCache::queryProxy(const QNetworkProxyQuery& query)
{
    const QString key = keyOf(query);
    {
        QMutexLocker locker(&m_lock);
        const auto it = m_answers.constFind(key);
        if (it != m_answers.cend() && m_now() - it->askedAt < lifetime)
            return it->proxies;
    }
    // Asked without the lock held: the system may take long.
    QList<QNetworkProxy> proxies = m_resolver(query);
    if (proxies.isEmpty())
        proxies.append(QNetworkProxy(QNetworkProxy::NoProxy));
    QMutexLocker locker(&m_lock);
    if (m_answers.size() >= capacity && !m_answers.contains(key))
        m_answers.clear();
    m_answers.insert(key, Answer{ proxies, m_now() });
    return proxies;
}

void useSystemProxies()
{
    auto* cache = new SystemProxyCache;
    // Qt owns the factory from here and deletes the one before.
    QNetworkProxyFactory::setApplicationProxyFactory(cache);
    installed.store(cache);
}

bool usesSystemProxies()
{
    return installed.load() != nullptr;
}

}  // namespace Net
