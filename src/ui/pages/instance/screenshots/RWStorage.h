#pragma once

#include <QMap>
#include <QReadWriteLock>
#include <QSet>

// A key-value store shared between the GUI thread and worker jobs. Each
// operation takes the lock itself; stale entries keep their value until a
// new one is put.
template <typename K, typename V>
class RWStorage {
public:
    void put(const K& key, const V& value)
    {
        QWriteLocker locker(&lock);
        cache.insert(key, value);
        staleKeys.remove(key);
    }
    bool lookup(const K& key, V& value)
    {
        QReadLocker locker(&lock);
        auto found = cache.constFind(key);
        if (found == cache.constEnd())
            return false;
        value = *found;
        return true;
    }
    V lookup(const K& key)
    {
        QReadLocker locker(&lock);
        return cache.value(key);
    }
    void markStale(const K& key)
    {
        QWriteLocker locker(&lock);
        if (cache.contains(key))
            staleKeys.insert(key);
    }
    bool needsRefresh(const K& key)
    {
        QReadLocker locker(&lock);
        return !cache.contains(key) || staleKeys.contains(key);
    }
    // Forgets the key, so a later entry of that name starts afresh.
    void remove(const K& key)
    {
        QWriteLocker locker(&lock);
        cache.remove(key);
        staleKeys.remove(key);
    }

private:
    QReadWriteLock lock;
    QMap<K, V> cache;
    QSet<K> staleKeys;
};
