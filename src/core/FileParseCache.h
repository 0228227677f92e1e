#pragma once

#include <QCache>
#include <QMutex>
#include <QString>

#include <algorithm>
#include <optional>
#include <utility>

// What tells one version of a file from another without reading it: size,
// modification time in nanoseconds and inode. An atomic save always brings a
// new inode, so a rewrite within one clock tick is still seen.
struct FileStamp {
    qint64 size = 0;
    qint64 modifiedNs = 0;
    quint64 inode = 0;

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The file's stamp; nullopt when it cannot be stat'ed (missing, no access).
std::optional<FileStamp> fileStamp(const QString& path);

// The part every parse cache shares: the list that writers reach through
// forgetFile() without knowing which caches hold their file.
class FileParseCacheBase {
public:
    // Drops the path from every parse cache. A writer calls it after its
    // save, so its own writes are never answered from a kept parse.
    static void forgetFile(const QString& path);

    FileParseCacheBase(const FileParseCacheBase&) = delete;
    FileParseCacheBase& operator=(const FileParseCacheBase&) = delete;

protected:
    FileParseCacheBase();
    virtual ~FileParseCacheBase();
    virtual void forget(const QString& path) = 0;
    // Leaves the list; a cache calls it before its entries go.
    void unregister();
    // One key for every spelling of a path ("a//b", "a/./b", relative).
    static QString keyOf(const QString& path);
};

// Parsed file contents kept per path and stamp, for readers that ask again
// and again for files that rarely change. Bounded by the kept files' sizes on
// disk, at most `byteBudget` together (least recently used go first; a file
// larger than the budget is not kept); safe to use from several threads. A
// file that cannot be stat'ed is parsed each time and not kept.
template <typename T>
class FileParseCache final : public FileParseCacheBase {
public:
    explicit FileParseCache(qsizetype byteBudget) : m_entries(byteBudget) {}
    ~FileParseCache() override { unregister(); }

    // The kept value while the file's stamp is unchanged, otherwise parse(path).
    template <typename Parse>
    T value(const QString& path, Parse&& parse)
    {
        // Stamped before reading: a write racing the parse can only make the
        // kept entry look older than it is, never newer.
        const std::optional<FileStamp> stamp = fileStamp(path);
        if (!stamp)
            return parse(path);
        const QString key = keyOf(path);
        {
            QMutexLocker locker(&m_lock);
            if (const Entry* entry = m_entries.object(key); entry && entry->stamp == *stamp)
                return entry->value;
        }
        T parsed = parse(path);
        QMutexLocker locker(&m_lock);
        m_entries.insert(key, new Entry{ *stamp, parsed }, std::max<qsizetype>(stamp->size, 1));
        return parsed;
    }

    void forget(const QString& path) override
    {
        const QString key = keyOf(path);
        QMutexLocker locker(&m_lock);
        m_entries.remove(key);
    }

    // Paths kept now.
    int count()
    {
        QMutexLocker locker(&m_lock);
        return int(m_entries.count());
    }

private:
    struct Entry {
        FileStamp stamp;
        T value;
    };
    QMutex m_lock;
    QCache<QString, Entry> m_entries;
};
