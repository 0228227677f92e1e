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
    // The critical one in red, whatever single colour the theme draws in, so
    // an error does not read like a note.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;
    // A disabled icon fades the same in every icon theme: the base styles
    // map it onto the palette, which left light line icons on the dark look
    // almost as bright as enabled ones.
    QPixmap generatedIconPixmap(QIcon::Mode mode, const QPixmap& pixmap, const QStyleOption* option) const override;
};
