#include "ui/themes/HintOverrideProxyStyle.h"

#include <QIcon>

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
            return themed;
    }
    return QProxyStyle::standardIcon(icon, option, widget);
}
