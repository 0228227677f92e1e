#include "core/Hashing.h"
#include "core/WorkerPool.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDebug>
#include <QFile>
#include <QIODevice>
#include <QThreadPool>
#include <QtConcurrent>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <optional>

namespace Hashing {

namespace {

// Large reads keep the per-call overhead of the device and the digest small.
constexpr qint64 maxReadSize = 1024 * 1024;
constexpr qint64 minReadSize = 4096;
// Reads of 1 MiB cost the kernel less per byte than smaller ones.
constexpr std::size_t fingerprintBlockSize = 1024 * 1024;
// Files up to this size are fingerprinted from one read into memory. Larger
// ones are read twice instead: a fresh buffer of their size costs more in page
// faults than a second read from the page cache (48 MiB: 0.11-0.13 s against
// 0.07-0.08 s).
constexpr qint64 wholeReadLimit = fingerprintBlockSize;

constexpr const char* readFailure = "Failed to read JAR to create hash!";

const char* const algorithmNames[] = { "md4", "md5", "sha1", "sha256", "sha512", "murmur2" };

bool isWhitespace(char c)
{
    return c == 9 || c == 10 || c == 13 || c == 32;
}

Algorithm normalised(Algorithm algorithm)
{
    const int value = static_cast<int>(algorithm);
    return value < 0 || value > static_cast<int>(Algorithm::Unknown) ? Algorithm::Sha1 : algorithm;
}

// Fetched once; the implementations live as long as the process. Null when the
// running OpenSSL does not offer the digest (MD4 sits in the legacy provider).
const EVP_MD* opensslDigest(QCryptographicHash::Algorithm algorithm)
{
    switch (algorithm) {
        case QCryptographicHash::Md5: {
            static const EVP_MD* md = EVP_MD_fetch(nullptr, "MD5", nullptr);
            return md;
        }
        case QCryptographicHash::Sha1: {
            static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA1", nullptr);
            return md;
        }
        case QCryptographicHash::Sha256: {
            static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA256", nullptr);
            return md;
        }
        case QCryptographicHash::Sha512: {
            static const EVP_MD* md = EVP_MD_fetch(nullptr, "SHA512", nullptr);
            return md;
        }
        default:
            return nullptr;
    }
}

QCryptographicHash::Algorithm qtDigest(Algorithm algorithm)
{
    switch (algorithm) {
        case Algorithm::Md4: return QCryptographicHash::Md4;
        case Algorithm::Md5: return QCryptographicHash::Md5;
        case Algorithm::Sha256: return QCryptographicHash::Sha256;
        case Algorithm::Sha512: return QCryptographicHash::Sha512;
        default: return QCryptographicHash::Sha1;
    }
}

// A buffer of size bytes starting on a cache line: the kernel copies a read
// into a destination off a cache line several times slower.
class ReadBuffer {
public:
    explicit ReadBuffer(std::size_t size) : m_storage(std::make_unique_for_overwrite<char[]>(size + alignment))
    {
        void* start = m_storage.get();
        std::size_t space = size + alignment;
        m_data = static_cast<char*>(std::align(alignment, size, start, space));
    }
    char* data() const { return m_data; }

private:
    static constexpr std::size_t alignment = 64;
    std::unique_ptr<char[]> m_storage;
    char* m_data = nullptr;
};

// Hands every byte of the device to sink. False when a read fails or the device
// stops short of its end; sink returns false to stop with an error.
template <typename Sink>
bool feed(QIODevice* device, Sink&& sink)
{
    qint64 size = maxReadSize;
    if (!device->isSequential())
        size = std::clamp(device->bytesAvailable() + 1, minReadSize, maxReadSize);
    const ReadBuffer buffer(static_cast<std::size_t>(size));
    qint64 count = 0;
    while ((count = device->read(buffer.data(), size)) > 0) {
        if (!sink(buffer.data(), count))
            return false;
    }
    return count == 0 && device->atEnd();
}

std::optional<QByteArray> digest(QIODevice* device, Algorithm algorithm)
{
    Digest hash(qtDigest(algorithm));
    const bool complete = feed(device, [&](const char* data, qint64 count) {
        hash.addData(QByteArrayView(data, count));
        return true;
    });
    if (!complete)
        return std::nullopt;
    return hash.result();
}

} // namespace

Digest::Digest(QCryptographicHash::Algorithm algorithm) : m_algorithm(algorithm), m_md(opensslDigest(algorithm)) {}

Digest::~Digest()
{
    EVP_MD_CTX_free(m_context);
}

void Digest::reset()
{
    m_prepared = false;
    m_failed = false;
}

void Digest::prepare() const
{
    if (m_prepared)
        return;
    m_prepared = true;
    if (m_md) {
        if (!m_context)
            m_context = EVP_MD_CTX_new();
        if (m_context && EVP_DigestInit_ex(m_context, m_md, nullptr) == 1)
            return;
        EVP_MD_CTX_free(m_context);
        m_context = nullptr;
    }
    if (m_fallback)
        m_fallback->reset();
    else
        m_fallback.emplace(m_algorithm);
}

void Digest::addData(QByteArrayView data)
{
    prepare();
    if (m_context) {
        if (EVP_DigestUpdate(m_context, data.data(), static_cast<size_t>(data.size())) == 1)
            return;
        m_failed = true;
    }
    if (!m_fallback)
        m_fallback.emplace(m_algorithm);
    m_fallback->addData(data);
}

QByteArray Digest::result() const
{
    prepare();
    if (!m_context)
        return m_fallback->result();
    if (m_failed)
        return {};
    // Finished on a copy, so the digest can be read again.
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> copy(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!copy || EVP_MD_CTX_copy_ex(copy.get(), m_context) != 1 || EVP_DigestFinal_ex(copy.get(), out, &length) != 1)
        return {};
    return QByteArray(reinterpret_cast<const char*>(out), static_cast<qsizetype>(length));
}

Algorithm algorithmFromString(const QString& name)
{
    for (int i = 0; i < int(std::size(algorithmNames)); ++i) {
        if (name == QLatin1String(algorithmNames[i]))
            return static_cast<Algorithm>(i);
    }
    return Algorithm::Unknown;
}

QString algorithmToString(Algorithm algorithm)
{
    const int value = static_cast<int>(algorithm);
    if (value >= 0 && value < int(std::size(algorithmNames)))
        return QString::fromLatin1(algorithmNames[value]);
    return QStringLiteral("unknown");
}

QString hash(QIODevice* device, Algorithm algorithm)
{
    if (!device->isOpen() && !device->open(QIODevice::ReadOnly))
        return {};

    QString result;
    switch (normalised(algorithm)) {
        case Algorithm::Unknown:
            break;
        case Algorithm::Murmur2: {
            // A file that fits in one read block is read once into memory and
            // hashed there: the two passes then run over one copy instead of
            // reading the file twice. A mapping would be cheaper still, but a file
            // shortened by someone else while mapped would take the program down
            // (SIGBUS).
            auto* file = qobject_cast<QFile*>(device);
            const qint64 size = file ? file->size() : 0;
            if (size > 0 && size <= wholeReadLimit && file->seek(0)) {
                const ReadBuffer bytes(std::size_t(size) + 1);
                const qint64 count = file->read(bytes.data(), size + 1);
                if (count == size && file->atEnd()) {
                    result = QString::number(Murmur2::hash(bytes.data(), std::size_t(size), isWhitespace));
                    break;
                }
                // The file changed under us: fall back to the streaming read.
                if (!file->seek(0)) {
                    qCritical() << readFailure;
                    break;
                }
            }
            QIODeviceReader reader(device);
            const std::uint32_t value = Murmur2::hash(&reader, fingerprintBlockSize, isWhitespace);
            // A fingerprint of part of the file would match nothing, or the wrong file.
            if (reader.failed())
                qCritical() << readFailure;
            else
                result = QString::number(value);
            break;
        }
        default: {
            // A digest of the bytes read so far would be reported as the file's own.
            if (const auto bytes = digest(device, normalised(algorithm)))
                result = QString::fromLatin1(bytes->toHex());
            else
                qCritical() << readFailure;
            break;
        }
    }
    device->close();
    return result;
}

QString hash(const QString& filePath, Algorithm algorithm)
{
    QFile file(filePath);
    return hash(&file, algorithm);
}

QString hash(const QByteArray& data, Algorithm algorithm)
{
    QBuffer buffer;
    buffer.setData(data);
    return hash(&buffer, algorithm);
}

int QIODeviceReader::read(char* buffer, int length)
{
    const qint64 count = m_device->read(buffer, static_cast<qint64>(length));
    if (count < 0 || (count == 0 && !m_device->atEnd()))
        m_failed = true;
    return static_cast<int>(count);
}

bool QIODeviceReader::eof()
{
    return m_device->atEnd();
}

void QIODeviceReader::goToBeginning()
{
    if (!m_device->seek(0))
        m_failed = true;
}

void QIODeviceReader::close()
{
    m_device->close();
}

Hasher::Hasher(QString filePath, QString algorithmName)
    : Hasher(std::move(filePath), algorithmFromString(algorithmName))
{}

Hasher::Hasher(QString filePath, Algorithm algorithm)
    : Task(true), m_path(std::move(filePath)), m_algorithm(algorithm)
{
    // Connected once, so a restarted hasher still ends each run once.
    connect(&m_watcher, &QFutureWatcher<QString>::finished, this, &Hasher::workFinished);
}

Hasher::~Hasher()
{
    // The worker runs on with its own copies; its result is dropped.
    m_watcher.disconnect(this);
}

void Hasher::executeTask()
{
    m_future = QtConcurrent::run(workerPool(),
                                 [path = m_path, algorithm = m_algorithm] { return hash(path, algorithm); });
    m_watcher.setFuture(m_future);
}

bool Hasher::abort()
{
    if (!m_future.isRunning())
        return false;
    m_future.cancel();
    return true;
}

void Hasher::workFinished()
{
    if (m_future.isCanceled()) {
        emitAborted();
        return;
    }
    m_result = m_future.result();
    if (m_result.isEmpty()) {
        emitFailed(QStringLiteral("Empty hash!"));
        return;
    }
    emit resultsReady(m_result);
    emitSucceeded();
}

Hasher::Ptr createHasher(const QString& filePath, const QString& algorithmName)
{
    return makeShared<Hasher>(filePath, algorithmName);
}

Hasher::Ptr createHasher(const QString& filePath, ModPlatform::ResourceProvider provider)
{
    switch (provider) {
        case ModPlatform::ResourceProvider::Modrinth:
            return createHasher(filePath, ModPlatform::providerHashAlgorithms(provider).constFirst());
        case ModPlatform::ResourceProvider::CurseForge:
            // The fingerprint is what CurseForge matches files by, whatever else it accepts.
            return makeShared<Hasher>(filePath, Algorithm::Murmur2);
    }
    qCritical() << "[Hashing]" << "Unrecognized mod platform!";
    return nullptr;
}

} // namespace Hashing
