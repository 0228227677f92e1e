#pragma once

#include <QProxyStyle>

// Wraps every applied widget style so that combo boxes, item views and
// sliders behave alike whatever the style.
class HintOverrideProxyStyle : public QProxyStyle {
    Q_OBJECT
public:
    explicit HintOverrideProxyStyle(QStyle* baseStyle);

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
    // Message-box and close icons from the icon theme's drawings: the base
    // styles' bitmaps blur at 2x and their close cross is black on the dark look.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
};
