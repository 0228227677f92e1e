#pragma once

#include "ui/themes/ITheme.h"

// The look of one installed Qt widget style with its own palette.
class SystemTheme : public ITheme {
public:
    SystemTheme(const QString& styleName, const QPalette& defaultPalette, bool isDefaultTheme);

    void apply(bool initial) override;
    QString id() override;
    QString name() override;
    QString tooltip() override;
    bool hasStyleSheet() override;
    QString appStyleSheet() override;
    QString qtTheme() override;
    QPalette colorScheme() override;
    QColor fadeColor() override;
    double fadeAmount() override;

private:
    QPalette m_colorPalette;
    QString m_widgetTheme;
    QString m_themeName;
};

// Styles that follow the platform's own look; searched case-sensitively.
const QStringList& nativeSystemStyles();
