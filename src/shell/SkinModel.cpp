#include "shell/SkinModel.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {

// The front of the body parts in the 64 by 64 layout, with the second layer over the head.
QImage frontView(const QImage& skin, bool slim)
{
    QImage view(16, 32, QImage::Format_ARGB32);
    view.fill(Qt::transparent);
    QPainter painter(&view);
    const int arm = slim ? 3 : 4;
    painter.drawImage(QPoint(4, 0), skin.copy(8, 8, 8, 8));
    painter.drawImage(QPoint(4, 0), skin.copy(40, 8, 8, 8));
    painter.drawImage(QPoint(4, 8), skin.copy(20, 20, 8, 12));
    painter.drawImage(QPoint(4 - arm, 8), skin.copy(44, 20, arm, 12));
    painter.drawImage(QPoint(12, 8), skin.copy(36, 52, arm, 12));
    painter.drawImage(QPoint(4, 20), skin.copy(4, 20, 4, 12));
    painter.drawImage(QPoint(8, 20), skin.copy(20, 52, 4, 12));
    painter.end();
    return view.scaled(128, 256, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Copies the limb block at (sx, sy) to (dx, dy), each face mirrored left to
// right, the outer side taking the other's outer side.
void mirrorLimb(QPainter& painter, const QImage& source, int sx, int sy, int dx, int dy)
{
    auto face = [&](int x, int y, int w, int h, int tx, int ty) {
        painter.drawImage(QPoint(tx, ty), source.copy(x, y, w, h).mirrored(true, false));
    };
    // Top and bottom (4 by 4 each).
    face(sx + 4, sy, 4, 4, dx + 4, dy);
    face(sx + 8, sy, 4, 4, dx + 8, dy);
    // Sides: the right limb's outer side (x 0..4) becomes the left limb's outer side (x 8..12), and inner to inner.
    face(sx, sy + 4, 4, 12, dx + 8, dy + 4);
    face(sx + 4, sy + 4, 4, 12, dx + 4, dy + 4);
    face(sx + 8, sy + 4, 4, 12, dx, dy + 4);
    face(sx + 12, sy + 4, 4, 12, dx + 12, dy + 4);
}

}  // namespace

QImage SkinModel::upgradeLegacy(const QImage& image)
{
    if (image.width() != 64 || image.height() != 32)
        return image;
    QImage upgraded(64, 64, QImage::Format_ARGB32);
    upgraded.fill(Qt::transparent);
    QPainter painter(&upgraded);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), image.convertToFormat(QImage::Format_ARGB32));
    mirrorLimb(painter, image, 0, 16, 16, 48);   // right leg -> left leg
    mirrorLimb(painter, image, 40, 16, 32, 48);  // right arm -> left arm
    painter.end();
    return upgraded;
}

SkinModel::SkinModel(const QString& path) : m_path(path)
{
    // The header first: only a skin-sized image is decoded at all.
    QImageReader reader(path);
    m_fileSize = reader.size();
    if (m_fileSize.width() != 64 || (m_fileSize.height() != 32 && m_fileSize.height() != 64))
        return;
    const QImage loaded = reader.read();
    if (loaded.isNull() || loaded.size() != m_fileSize) {
        m_fileSize = {};
        return;
    }
    m_image = upgradeLegacy(loaded.convertToFormat(QImage::Format_ARGB32));
    m_preview = frontView(m_image, false);
}

bool SkinModel::isValid() const
{
    return !m_image.isNull() && m_fileSize.width() == 64 && (m_fileSize.height() == 32 || m_fileSize.height() == 64);
}

void SkinModel::setModel(Model model)
{
    // The preview already shows this model's arms.
    if (model == m_model)
        return;
    m_model = model;
    if (!m_image.isNull())
        m_preview = frontView(m_image, model == Model::SLIM);
}

QString SkinModel::getModelString() const
{
    return m_model == Model::SLIM ? QStringLiteral("SLIM") : QStringLiteral("CLASSIC");
}

QString SkinModel::name() const
{
    return QFileInfo(m_path).completeBaseName();
}
