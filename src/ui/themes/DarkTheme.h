#pragma once

#include "ui/themes/FusionTheme.h"

// Quorvale's own appearance palette and style sheet on Fusion.
class DarkTheme : public FusionTheme {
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
