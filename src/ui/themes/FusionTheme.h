#pragma once

#include "ui/themes/ITheme.h"

// Base of the themes drawn by Qt's Fusion style.
class FusionTheme : public ITheme {
public:
    QString qtTheme() override { return QStringLiteral("Fusion"); }
};
