#pragma once

#include "ui/themes/FusionTheme.h"

// Light palette on Fusion, with faded disabled colours.
class BrightTheme : public FusionTheme {
public:
    QString id() override;
    QString name() override;
    QString tooltip() override;
    bool hasStyleSheet() override;
    QString appStyleSheet() override;
    QPalette colorScheme() override;
    QColor fadeColor() override;
    double fadeAmount() override;
};
