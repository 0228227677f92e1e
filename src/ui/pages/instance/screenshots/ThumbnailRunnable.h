#pragma once

#include "ui/pages/instance/screenshots/RWStorage.h"
#include "ui/pages/instance/screenshots/ThumbnailingResult.h"

#include <QIcon>
#include <QImage>
#include <QRunnable>
#include <QString>

#include <memory>

using ThumbnailCache = RWStorage<QString, QIcon>;

// Makes the 256×256 thumbnail of one screenshot on a pool thread and stores
// it in the shared cache.
class ThumbnailRunnable : public QRunnable {
public:
    ThumbnailRunnable(QString path, std::shared_ptr<ThumbnailCache> cache);

    void run() override;

    // The scaled picture centred on a transparent square; null for a null image.
    static QImage makeThumbnail(const QImage& image);

    QString m_path;
    std::shared_ptr<ThumbnailCache> m_cache;
    ThumbnailingResult m_resultEmitter;
};
