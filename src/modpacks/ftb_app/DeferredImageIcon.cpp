#include "modpacks/ftb_app/DeferredImageIcon.h"

#include <QPainter>
#include <QPixmap>

#include <utility>

namespace FTBImportAPP {

DeferredImageIcon::DeferredImageIcon(QSize size, std::function<QImage()> load)
    : m_shared(std::make_shared<Shared>(Shared{ size, std::move(load) }))
{}

DeferredImageIcon::DeferredImageIcon(std::shared_ptr<Shared> shared) : m_shared(std::move(shared)) {}

const QIcon& DeferredImageIcon::decoded()
{
    if (!m_shared->decoded) {
        m_shared->decoded = true;
        QImage image = m_shared->load();
        m_shared->load = nullptr;
        if (!image.isNull())
            m_shared->icon = QIcon(QPixmap::fromImage(std::move(image)));
    }
    return m_shared->icon;
}

void DeferredImageIcon::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state)
{
    decoded().paint(painter, rect, Qt::AlignCenter, mode, state);
}

QSize DeferredImageIcon::actualSize(const QSize& size, QIcon::Mode, QIcon::State)
{
    // As for a single pixmap: its own size, scaled down to fit.
    QSize actual = m_shared->size;
    if (actual.width() > size.width() || actual.height() > size.height())
        actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QPixmap DeferredImageIcon::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    // The caller has already turned the size into device pixels.
    return decoded().pixmap(size, 1.0, mode, state);
}

QList<QSize> DeferredImageIcon::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    if (mode != QIcon::Normal || state != QIcon::Off)
        return {};
    return { m_shared->size };
}

QString DeferredImageIcon::key() const
{
    return QStringLiteral("DeferredImageIcon");
}

QIconEngine* DeferredImageIcon::clone() const
{
    return new DeferredImageIcon(m_shared);
}

bool DeferredImageIcon::isNull()
{
    // Its header was readable; only a body found broken when decoded makes it null.
    return m_shared->decoded && m_shared->icon.isNull();
}

}  // namespace FTBImportAPP
