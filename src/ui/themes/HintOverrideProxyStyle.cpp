#include "ui/themes/HintOverrideProxyStyle.h"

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
