#include "quorvale/shell/SkinModel.h"

#include <QPainter>

namespace {

// The front of the body parts in the standard skin layout, with the second
// layer over the head; a legacy 64 by 32 skin mirrors its right limbs.
QImage frontView(const QImage& skin)
{
    QImage view(16, 32, QImage::Format_ARGB32);
    view.fill(Qt::transparent);
    QPainter painter(&view);
    const bool legacy = skin.height() == 32;
    painter.drawImage(QPoint(4, 0), skin.copy(8, 8, 8, 8));
    painter.drawImage(QPoint(4, 0), skin.copy(40, 8, 8, 8));
    painter.drawImage(QPoint(4, 8), skin.copy(20, 20, 8, 12));
    painter.drawImage(QPoint(0, 8), skin.copy(44, 20, 4, 12));
    painter.drawImage(QPoint(12, 8), legacy ? skin.copy(44, 20, 4, 12).mirrored(true, false) : skin.copy(36, 52, 4, 12));
    painter.drawImage(QPoint(4, 20), skin.copy(4, 20, 4, 12));
    painter.drawImage(QPoint(8, 20), legacy ? skin.copy(4, 20, 4, 12).mirrored(true, false) : skin.copy(20, 52, 4, 12));
    painter.end();
    return view.scaled(128, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

SkinModel::SkinModel(const QString& path) : m_image(path)
{
    if (isValid())
        m_preview = frontView(m_image.convertToFormat(QImage::Format_ARGB32));
}

bool SkinModel::isValid() const
{
    return !m_image.isNull() && m_image.width() == 64 && (m_image.height() == 32 || m_image.height() == 64);
}
