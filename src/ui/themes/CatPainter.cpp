/*
 * Loads one picture, as a movie if QMovie can read it and else as a still image, and draws it
 * scaled into the bottom-right corner. Each movie frame emits updateFrame(), so that a view can
 * repaint. Fit and opacity are read from the settings on each paint, so changes show at the next
 * one.
 */
#include "ui/themes/CatPainter.h"

#include "core/settings/SettingsObject.h"
#include "ui/themes/ThemeFiles.h"

#include <QMovie>
#include <QPainter>

CatPainter::CatPainter(const QString& path, SettingsObject* settings, QObject* parent) : QObject(parent), m_settings(settings)
{
    // A picture from a user folder is decoded only once it passed the checks.
    if (path.isEmpty() || !ThemeFiles::isSafePicture(path))
        return;
    m_movie = new QMovie(path, QByteArray(), this);
    if (m_movie->isValid()) {
        connect(m_movie, &QMovie::frameChanged, this, &CatPainter::updateFrame);
        m_movie->start();
    } else {
        delete m_movie;
        m_movie = nullptr;
        m_image.load(path);
    }
}

QVariant CatPainter::setting(const char* id) const
{
    return m_settings ? m_settings->get(QString::fromLatin1(id)) : QVariant();
}

void CatPainter::paint(QPainter* painter, const QRect& rect)
{
    QPixmap picture = m_image;
    if (m_movie && m_movie->isValid())
        picture = m_movie->currentPixmap();
    // Nothing is drawn if the picture was refused, failed to load or has no frame yet.
    if (picture.isNull())
        return;
    const QString fit = setting("CatFit").toString();
    painter->setOpacity(setting("CatOpacity").toFloat() / 100);
    const int w = rect.right() - rect.left() + 1;
    const int h = rect.bottom() - rect.top() + 1;
    QSize target(w, h);
    Qt::AspectRatioMode mode = Qt::IgnoreAspectRatio;
    // For a 400x400 picture in an 800x600 view, "fill" gives 600x600, "fit" stays at 400x400 since
    // it never enlarges, and other values stretch to 800x600.
    if (fit == QLatin1String("fill")) {
        mode = Qt::KeepAspectRatio;
    } else if (fit == QLatin1String("fit")) {
        target = QSize(std::min(w, picture.width()), std::min(h, picture.height()));
        mode = Qt::KeepAspectRatio;
    }
    const QPixmap scaled = picture.scaled(target, mode, Qt::SmoothTransformation);
    // QRect::right() is the last pixel inside. With right() at 799 and a width of 600, drawing
    // starts at 799 - 599 = 200.
    painter->drawPixmap(rect.right() - (scaled.width() - 1), rect.bottom() - (scaled.height() - 1), scaled);
    painter->setOpacity(1.0);
}
