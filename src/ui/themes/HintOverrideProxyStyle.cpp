#include "ui/themes/HintOverrideProxyStyle.h"

#include <QIcon>
#include <QImage>
#include <QPainter>

namespace {

// The red of a critical notice; readable on the dark and the bright looks.
const QColor criticalRed(0xd7, 0x37, 0x3f);

// The share of its opacity a disabled icon keeps.
constexpr double disabledOpacity = 0.42;

// The icon's shape at several sizes, filled with one colour.
QIcon inked(const QIcon& icon, const QColor& ink)
{
    QIcon result;
    for (const int size : { 16, 24, 32, 48, 64, 96, 128 }) {
        QPixmap pixmap = icon.pixmap(QSize(size, size), 1.0);
        if (pixmap.isNull())
            continue;
        QPainter painter(&pixmap);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(pixmap.rect(), ink);
        painter.end();
        result.addPixmap(pixmap);
    }
    return result.isNull() ? icon : result;
}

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
            return icon == SP_MessageBoxCritical ? inked(themed, criticalRed) : themed;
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
