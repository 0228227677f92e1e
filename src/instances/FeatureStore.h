#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

#include <expected>
#include <functional>

class QObject;

// The per-instance store of Quorvale's own data: ".quorvale/features.json" in
// the instance root, one JSON object. Every operation reads the whole file,
// changes its copy and writes the whole file back (atomically, owner-only,
// since histories carry failure reasons). A writer touches only its own keys.
class FeatureStore {
public:
    // Entries kept in each history array after an append.
    static constexpr int historyLimit = 500;
    // The largest store read or written; a larger file is refused, never overwritten.
    static constexpr qint64 maxFileSize = qint64(8) << 20;

    // instanceRoot + "/.quorvale/features.json"
    static QString filePath(const QString& instanceRoot);

    // The store's object. A missing file, an unreadable one, one that does
    // not parse and one whose top level is not an object all read as empty.
    static QJsonObject read(const QString& instanceRoot);

    // read(), answered from a kept parse while the file's size, modification
    // time and inode are unchanged; for views that read every store per
    // refill. write() and keepAside() drop the kept parse themselves. Not
    // for a read-modify-write: load() reads the file itself. Any thread.
    static QJsonObject readCached(const QString& instanceRoot);

    // The store's object for a read-modify-write: an empty object when the
    // file does not exist; an error text when it exists but cannot be read,
    // is over maxFileSize or is not a JSON object (such a file must not be
    // overwritten). Temporary files left by an interrupted write are removed.
    static std::expected<QJsonObject, QString> load(const QString& instanceRoot);

    // Writes the whole object as indented JSON through an atomic save file,
    // mode 0600. False when the folder, the file or the write failed, or the
    // text would be over maxFileSize; the old file then stays as it was, and
    // error (when given) says why.
    static bool write(const QString& instanceRoot, const QJsonObject& store, QString* error = nullptr);

    // Renames a store that exists but does not load to "features.json.unreadable-"
    // plus the UTC time (yyyyMMdd-HHmmss), so that no write replaces it. False
    // when the rename failed.
    static bool keepAside(const QString& instanceRoot);

    // "2026-12-15T11:44:51Z"
    static QString timestamp();
};

// What a writer does with a store that exists but does not load.
enum class UnreadableStore : quint8 {
    KeepAside,  // move it aside (FeatureStore::keepAside), then write a fresh store
    Skip,  // leave it alone and write nothing
};

// The store's object; every problem reads as an empty object.
QJsonObject readFeatures(const QString& instanceRoot);

// Replaces the store with the object. A store that exists but does not load
// is kept aside first; when that fails, nothing is written. True only when
// the whole text reached the file. Under the lock of updateFeatures.
bool writeFeatures(const QString& instanceRoot, const QJsonObject& store);

// Changes the store in place: loads it (a store that exists but does not load
// follows the rule), hands it to change and writes it back. Every change of a
// store (this, writeFeatures and the history appends) holds one lock from its
// read to its write, so none is lost to another made at the same time. The
// result of the write. Not on the GUI thread: it waits on the disk and on
// other changes (see updateFeaturesLater).
bool updateFeatures(const QString& instanceRoot, const std::function<void(QJsonObject&)>& change,
                    UnreadableStore rule = UnreadableStore::KeepAside);

// updateFeatures on the worker pool; the changes asked this way run one at a
// time, in the order they were asked. done gets the result on context's
// thread, and never once context is gone (no context: nobody is told).
void updateFeaturesLater(const QString& instanceRoot, std::function<void(QJsonObject&)> change,
                         QObject* context = nullptr, std::function<void(bool)> done = {},
                         UnreadableStore rule = UnreadableStore::KeepAside);

// Whether changes asked with updateFeaturesLater are still to be written.
bool featureUpdatesPending();

// Appends entry to the history array under key, stamping its "time" with the
// current UTC time (ISO 8601, seconds, "Z") and keeping the newest
// FeatureStore::historyLimit entries. The result of the write. Under the
// lock of updateFeatures, so not on the GUI thread.
bool appendFeatureHistory(const QString& instanceRoot, const QString& key, QJsonObject entry,
                          UnreadableStore rule = UnreadableStore::KeepAside);

// appendFeatureHistory through updateFeaturesLater: the entry is stamped now,
// written on the worker pool; done as there.
void appendFeatureHistoryLater(const QString& instanceRoot, const QString& key, QJsonObject entry,
                               QObject* context = nullptr, std::function<void(bool)> done = {},
                               UnreadableStore rule = UnreadableStore::KeepAside);

// Appends the entries of a batch in order, with one read and one write of the
// store; an entry that has its "time" keeps it, the others are stamped now.
// Any thread but the GUI thread, under the lock of updateFeatures.
bool appendFeatureHistoryEntries(const QString& instanceRoot, const QString& key, const QList<QJsonObject>& entries,
                                 UnreadableStore rule = UnreadableStore::KeepAside);
