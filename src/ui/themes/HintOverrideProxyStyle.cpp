#include "ui/themes/HintOverrideProxyStyle.h"

#include <QIcon>
#include <QIconEngine>
#include <QImage>
#include <QPainter>

namespace {

// The red of a critical notice; readable on the dark and the bright looks.
const QColor criticalRed(0xd7, 0x37, 0x3f);

// The share of its opacity a disabled icon keeps.
constexpr double disabledOpacity = 0.42;

// The theme's icon drawn in one colour at whatever size and scale it is
// asked for, so it stays as sharp as the drawing it comes from; a disabled
// one fades as every other icon does.
class InkedIconEngine : public QIconEngine {
public:
    InkedIconEngine(QIcon icon, QColor ink) : m_icon(std::move(icon)), m_ink(std::move(ink)) {}

    QIconEngine* clone() const override { return new InkedIconEngine(m_icon, m_ink); }
    QString iconName() override { return m_icon.name(); }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_icon.actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override { return m_icon.availableSizes(mode, state); }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }
    // size is in device pixels.
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        QPixmap drawn = m_icon.pixmap(size, 1.0, mode, state);
        if (drawn.isNull())
            return drawn;
        if (mode != QIcon::Disabled) {
            QPainter painter(&drawn);
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(drawn.rect(), m_ink);
        }
        drawn.setDevicePixelRatio(scale);
        return drawn;
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal scale = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        painter->drawPixmap(rect, scaledPixmap(rect.size() * scale, mode, state, scale));
    }

private:
    QIcon m_icon;
    QColor m_ink;
};

} // namespace

HintOverrideProxyStyle::HintOverrideProxyStyle(QStyle* baseStyle) : QProxyStyle(baseStyle)
{
    // Code that asks the application style for its name sees the wrapped one.
    setObjectName(this->baseStyle()->objectName());
}

int HintOverrideProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                      QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ComboBox_Popup:
    case SH_ItemView_ActivateItemOnSingleClick:
        return 0;
    case SH_Slider_AbsoluteSetButtons:
        return Qt::LeftButton | Qt::MiddleButton;
    case SH_Slider_PageSetButtons:
        return Qt::RightButton;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}

QIcon HintOverrideProxyStyle::standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const
{
    const char* name = nullptr;
    switch (icon) {
    case SP_MessageBoxInformation:
        name = "about";
        break;
    case SP_MessageBoxWarning:
        name = "dialog-warning";
        break;
    case SP_MessageBoxCritical:
        name = "error";
        break;
    case SP_MessageBoxQuestion:
        name = "help";
        break;
    case SP_DialogCloseButton:
        name = "window-close";
        break;
    default:
        break;
    }
    if (name) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(name));
        if (!themed.isNull())
            return icon == SP_MessageBoxCritical ? QIcon(new InkedIconEngine(themed, criticalRed)) : themed;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}

QPixmap HintOverrideProxyStyle::generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap,
                                                    const QStyleOption* option) const
{
    if (mode != QIcon::Disabled || pixmap.isNull())
        return QProxyStyle::generatedIconPixmap(mode, pixmap, option);
    // Grey in its own shading, and faded towards the background like a
    // disabled label's text.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int grey = qGray(line[x]);
            line[x] = qRgba(grey, grey, grey, int(qAlpha(line[x]) * disabledOpacity));
        }
    }
    QPixmap faded = QPixmap::fromImage(image);
    faded.setDevicePixelRatio(pixmap.devicePixelRatio());
    return faded;
}
