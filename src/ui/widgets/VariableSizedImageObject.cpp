#include "ui/widgets/VariableSizedImageObject.h"

#include "net/Environment.h"
#include "net/HttpMetaCache.h"
#include "net/NetJob.h"
#include "net/MetaCacheSink.h"
#include "net/Redaction.h"
#include "net/Request.h"
#include "core/WorkerPool.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QtConcurrent>

#include <cmath>
#include <limits>

namespace {

int saturatedRound(double value)
{
    const double rounded = std::round(value);
    if (!(rounded < double(std::numeric_limits<int>::max())))
        return std::numeric_limits<int>::max();
    if (!(rounded > double(std::numeric_limits<int>::min())))
        return std::numeric_limits<int>::min();
    return int(rounded);
}

int saturated(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool isWebUrl(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

// A cached image download that stops as soon as the body announces or
// brings more than an image may have.
class ImageRequest : public Net::Request {
public:
    ImageRequest(const QUrl& url, MetaEntryPtr entry, int options)
        : Net::Request({ Net::Method::GET, url, {}, options, QStringLiteral("CACHE:") + Net::redactUrl(url) })
    {
        auto* md5 = new Net::ChecksumValidator(QCryptographicHash::Md5);
        setSink(std::make_unique<Net::MetaCacheSink>(std::move(entry), md5));
    }

protected:
    QNetworkReply* createReply(QNetworkRequest& request) override
    {
        QNetworkReply* reply = Net::Request::createReply(request);
        if (!reply)
            return reply;
        auto tooLarge = std::make_shared<bool>(false);
        connect(reply, &QNetworkReply::downloadProgress, this, [reply, tooLarge](qint64 received, qint64 total) {
            const qint64 limit = VariableSizedImageObject::maxImageBytes;
            if (*tooLarge || (received <= limit && total <= limit))
                return;
            *tooLarge = true;
            reply->abort();
        });
        // Connected before the request's own handler, so the reason given is this one.
        connect(reply, &QNetworkReply::finished, this, [this, tooLarge] {
            if (!*tooLarge)
                return;
            state = State::Failed;
            m_failReason = QStringLiteral("The image is larger than %1 bytes.").arg(VariableSizedImageObject::maxImageBytes);
        });
        return reply;
    }
};

// Reads the cached file into an image, refusing what is too large to hold.
QImage loadLimited(const QString& path)
{
    if (QFileInfo(path).size() > VariableSizedImageObject::maxImageBytes)
        return {};
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize declared = reader.size();
    if (declared.width() > VariableSizedImageObject::maxImageSide
        || declared.height() > VariableSizedImageObject::maxImageSide)
        return {};
    QImage image;
    if (!reader.read(&image))
        return {};
    if (image.width() > VariableSizedImageObject::maxImageSide || image.height() > VariableSizedImageObject::maxImageSide)
        return {};
    return image;
}

}  // namespace

VariableSizedImageObject::VariableSizedImageObject(Services services, QObject* parent)
    : QObject(parent), m_services(services)
{
}

QSizeF VariableSizedImageObject::intrinsicSize(QTextDocument* doc, int, const QTextFormat& format)
{
    const QImage image = format.property(ImagePixelsProperty).value<QImage>();
    if (image.width() <= 0 || image.height() <= 0)
        return image.size();

    // The HTML importer stores sizes as reals; they count as whole pixels.
    const qint64 givenWidth = format.property(QTextFormat::ImageWidth).toInt();
    const qint64 givenHeight = format.property(QTextFormat::ImageHeight).toInt();
    qint64 w = image.width();
    qint64 h = image.height();
    if (givenWidth && givenHeight) {
        w = givenWidth;
        h = givenHeight;
    } else if (givenWidth) {
        w = givenWidth;
        h = image.height() * givenWidth / image.width();
    } else if (givenHeight) {
        h = givenHeight;
        w = image.width() * givenHeight / image.height();
    }

    const double available = doc->textWidth() - 2 * doc->documentMargin();
    if (w > available) {
        const double factor = available / double(w);
        return QSizeF(saturatedRound(double(w) * factor), saturatedRound(double(h) * factor));
    }
    return QSizeF(saturated(w), saturated(h));
}

void VariableSizedImageObject::drawObject(QPainter* painter, const QRectF& rect, QTextDocument* doc, int position,
                                          const QTextFormat& format)
{
    if (format.hasProperty(ImagePixelsProperty)) {
        const QImage image = format.property(ImagePixelsProperty).value<QImage>();
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(rect, image, QRectF(0, 0, image.width(), image.height()));
        return;
    }

    const QUrl url(format.stringProperty(QTextFormat::ImageName), QUrl::TolerantMode);
    // Only web images are fetched: a description must not make the view read
    // a local file (a named pipe would hang it).
    if (url.isEmpty() || !isWebUrl(url) || m_fetching.contains(url))
        return;

    auto meta = std::make_shared<ImageMetadata>();
    meta->position = position;
    meta->url = url;
    if (format.hasProperty(QTextFormat::ImageWidth))
        meta->width = format.property(QTextFormat::ImageWidth).toInt();
    if (format.hasProperty(QTextFormat::ImageHeight))
        meta->height = format.property(QTextFormat::ImageHeight).toInt();
    requestImage(doc, meta);
}

void VariableSizedImageObject::flush()
{
    m_fetching.clear();
}

void VariableSizedImageObject::requestImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta)
{
    if (!m_services.net)
        return;
    HttpMetaCache* cache = m_services.net->metacache();
    if (!cache)
        return;
    const QUrl url = meta->url;
    m_fetching.insert(url);

    const QString key =
        QStringLiteral("images/%1")
            .arg(QString::fromLatin1(QCryptographicHash::hash(url.toEncoded(), QCryptographicHash::Sha1).toHex()));
    MetaEntryPtr entry = cache->resolveEntry(m_metaEntry, key);

    auto* job = new NetJob(QStringLiteral("Load Image: %1").arg(url.fileName(QUrl::FullyDecoded)),
                           m_services.net->network());
    job->setAskRetry(false);
    job->addNetAction(Net::Request::Ptr(new ImageRequest(url, entry, Net::Request::ApiHeaders)));
    const QString fullPath = entry->getFullPath();

    QPointer<QTextDocument> document(doc);
    connect(job, &Task::succeeded, this, [this, document, meta, fullPath] {
        qDebug() << "Loaded resource at:" << fullPath;
        if (!m_fetching.contains(meta->url))
            return;
        // Decoding a large picture is not the GUI thread's work.
        auto* watcher = new QFutureWatcher<QImage>(this);
        connect(watcher, &QFutureWatcher<QImage>::finished, this, [this, watcher, document, meta] {
            watcher->deleteLater();
            if (m_fetching.contains(meta->url))
                applyImage(document, meta, watcher->result());
        });
        watcher->setFuture(QtConcurrent::run(workerPool(), loadLimited, fullPath));
    });
    connect(job, &Task::failed, this, [this, document, meta, fullPath](const QString& reason) {
        qWarning() << "Failed resource at:" << fullPath << "because:" << reason;
        if (m_fetching.contains(meta->url))
            applyImage(document, meta, QImage());
    });
    connect(job, &Task::finished, job, &QObject::deleteLater);
    job->start();
}

void VariableSizedImageObject::applyImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta, QImage image)
{
    m_fetching.remove(meta->url);
    if (!doc)
        return;
    doc->addResource(QTextDocument::ImageResource, meta->url, image);
    meta->image = image;
    placeImage(doc, meta);
    const QSizeF pageSize = doc->pageSize();
    doc->adjustSize();
    doc->setPageSize(pageSize);
}

void VariableSizedImageObject::placeImage(QTextDocument* doc, std::shared_ptr<ImageMetadata> meta)
{
    // The description may have changed under a page that did not flush.
    if (doc->characterAt(meta->position) != QChar::ObjectReplacementCharacter)
        return;
    QTextCursor cursor(doc);
    cursor.setPosition(meta->position);
    cursor.setKeepPositionOnInsert(true);

    QTextCharFormat format = cursor.charFormat();
    format.setObjectType(QTextFormat::ImageObject);
    format.setProperty(ImagePixelsProperty, meta->image);
    format.setProperty(QTextFormat::ImageName, meta->url.toDisplayString());
    format.setProperty(QTextFormat::ImageWidth, meta->width);
    format.setProperty(QTextFormat::ImageHeight, meta->height);

    cursor.deleteChar();
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}
