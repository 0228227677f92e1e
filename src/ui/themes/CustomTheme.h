#pragma once

#include "ui/themes/ITheme.h"

#include <QFileInfo>

#include <expected>

// A widget theme from a folder of the widget-themes folder: a theme.json with
// its style sheet (a manifest theme) or a single style sheet file, laid over a
// base theme that fills what the folder does not give.
class CustomTheme : public ITheme {
public:
    CustomTheme(ITheme* baseTheme, const QFileInfo& fileInfo, bool isManifest);

    QString id() override;
    QString name() override;
    QString tooltip() override;
    bool hasStyleSheet() override;
    QString appStyleSheet() override;
    QString qtTheme() override;
    QPalette colorScheme() override;
    QColor fadeColor() override;
    double fadeAmount() override;
    LogColors logColorScheme() override;
    QStringList getResourcePaths() override;

private:
    friend std::expected<void, QString> loadThemeManifest(const QString& path, CustomTheme& theme, bool& hasCustomLogColors);

    QPalette m_palette;
    QColor m_fadeColor;
    double m_fadeAmount = 0.5;
    QString m_styleSheet;
    QString m_name;
    QString m_id;
    QString m_widgets;
    QString m_qssFilePath;
    LogColors m_logColors;
    QString m_tooltip;
};

// Fills the name, widget style, style sheet file, palette, fade and log colours
// of theme from the theme.json at path.
std::expected<void, QString> loadThemeManifest(const QString& path, CustomTheme& theme, bool& hasCustomLogColors);
