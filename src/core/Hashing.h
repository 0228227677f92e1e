#pragma once

#include "core/ModPlatformHashes.h"
#include "tasks/Task.h"
#include "libraries/murmur2/Murmur2.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QFuture>
#include <QFutureWatcher>
#include <QString>

#include <optional>

class QIODevice;
struct evp_md_st;
struct evp_md_ctx_st;

// Digests by which files are recognised: hex digests for the metadata cache,
// exports and downloads, and the two identifiers the mod platforms look files up by.
namespace Hashing {

// The names are the texts stored in metadata and exchanged with the platforms.
enum class Algorithm { Md4 = 0, Md5 = 1, Sha1 = 2, Sha256 = 3, Sha512 = 4, Murmur2 = 5, Unknown = 6 };

Algorithm algorithmFromString(const QString& name);
QString algorithmToString(Algorithm algorithm);

// The digest of all bytes of the device as lower-case hex, or for Murmur2 the
// whitespace-free fingerprint as an unsigned decimal. The device is opened
// read-only when it is not open yet and is closed at the end in every case.
// Returns the empty text when the device cannot be opened or read to its end,
// and for Unknown. A value outside the enumeration is hashed as Sha1.
QString hash(QIODevice* device, Algorithm algorithm);
QString hash(const QString& filePath, Algorithm algorithm);
QString hash(const QByteArray& data, Algorithm algorithm);

// A digest fed piece by piece: OpenSSL's where the running library offers the
// algorithm (several times faster than Qt's own for SHA-512), Qt's otherwise.
// The result is empty when OpenSSL fails part way.
class Digest {
public:
    explicit Digest(QCryptographicHash::Algorithm algorithm);
    ~Digest();
    Digest(const Digest&) = delete;
    Digest& operator=(const Digest&) = delete;

    void reset();
    void addData(QByteArrayView data);
    // Can be read more than once; the digest goes on from where it was.
    QByteArray result() const;

private:
    // Set up on the first byte or read, not when made or reset: a job makes
    // thousands of digests up front and resets each as its transfer starts.
    void prepare() const;

    QCryptographicHash::Algorithm m_algorithm;
    const evp_md_st* m_md;
    mutable std::optional<QCryptographicHash> m_fallback;
    mutable evp_md_ctx_st* m_context = nullptr;
    mutable bool m_prepared = false;
    bool m_failed = false;
};

// Fingerprint source over a device it does not own. Remembers whether a read or
// the rewind failed, so the caller can tell a short read from the real end.
class QIODeviceReader : public Murmur2::Reader {
public:
    explicit QIODeviceReader(QIODevice* device) : m_device(device) {}

    int read(char* buffer, int length) override;
    bool eof() override;
    void goToBeginning() override;
    void close() override;

    bool failed() const { return m_failed; }

private:
    QIODevice* m_device;
    bool m_failed = false;
};

// Hashes one file on a worker thread and reports the digest through resultsReady.
class Hasher : public Task {
    Q_OBJECT
public:
    using Ptr = shared_qobject_ptr<Hasher>;

    Hasher(QString filePath, QString algorithmName);
    Hasher(QString filePath, Algorithm algorithm);
    ~Hasher() override;

public slots:
    bool abort() override;

signals:
    void resultsReady(QString hash);

protected:
    void executeTask() override;

private:
    void workFinished();

    QString m_result;
    QString m_path;
    Algorithm m_algorithm;
    QFuture<QString> m_future;
    QFutureWatcher<QString> m_watcher;
};

Hasher::Ptr createHasher(const QString& filePath, const QString& algorithmName);
// The hasher the provider's file lookup needs, or null for an unknown provider.
Hasher::Ptr createHasher(const QString& filePath, ModPlatform::ResourceProvider provider);

} // namespace Hashing
