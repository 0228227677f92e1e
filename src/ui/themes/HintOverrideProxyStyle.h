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
};
