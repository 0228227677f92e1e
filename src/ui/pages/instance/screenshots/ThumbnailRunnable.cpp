#include "ui/pages/instance/screenshots/ThumbnailRunnable.h"

#include <QDebug>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <cerrno>

#include <sys/resource.h>
#include <unistd.h>

namespace {

// A pool thread makes thumbnails behind the grid: on a machine whose cores
// are all busy, the GUI thread goes first. The nice value is the thread's
// own on Linux; the pool is the model's, so no other work shares it.
bool lowerThisThread()
{
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, gettid());
    return errno == 0 && setpriority(PRIO_PROCESS, gettid(), std::min(nice + 10, 19)) == 0;
}

void yieldToTheGuiThread()
{
    static thread_local const bool lowered = lowerThisThread();
    Q_UNUSED(lowered);
}

}  // namespace

ThumbnailRunnable::ThumbnailRunnable(QString path, std::shared_ptr<ThumbnailCache> cache)
    : m_path(std::move(path)), m_cache(std::move(cache))
{
    // The job and its emitter end on a pool thread; with no thread of its own the
    // emitter may be deleted there.
    m_resultEmitter.moveToThread(nullptr);
}

QImage ThumbnailRunnable::makeThumbnail(const QImage& image)
{
    if (image.isNull())
        return {};
    // A fast pass first bounds the cost of the smooth one on large images.
    QImage scaled;
    if (image.width() > image.height())
        scaled = image.scaledToWidth(512, Qt::FastTransformation).scaledToWidth(256, Qt::SmoothTransformation);
    else
        scaled = image.scaledToHeight(512, Qt::FastTransformation).scaledToHeight(256, Qt::SmoothTransformation);
    QImage square(256, 256, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage((256 - scaled.width()) / 2, (256 - scaled.height()) / 2, scaled);
    painter.end();
    return square;
}

void ThumbnailRunnable::run()
{
    yieldToTheGuiThread();
    const QFileInfo info(m_path);
    if (info.isDir() || info.suffix().compare(QLatin1String("png"), Qt::CaseInsensitive) != 0
        || !m_cache->needsRefresh(m_path)) {
        m_resultEmitter.emitResultsSkipped(m_path);
        return;
    }
    QImageReader reader(m_path);
    const QImage image = reader.read();
    if (image.isNull()) {
        m_resultEmitter.emitResultsFailed(m_path);
        qDebug() << "Error loading screenshot (perhaps too large?):" << m_path << reader.errorString();
        return;
    }
    m_cache->put(m_path, QIcon(QPixmap::fromImage(makeThumbnail(image))));
    m_resultEmitter.emitResultsReady(m_path);
}
