#pragma once

#include "ui/themes/CatPack.h"
#include "ui/themes/ITheme.h"
#include "ui/themes/IconTheme.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>

#include <map>
#include <memory>

class SettingsObject;

// Owns the widget themes, icon themes and cat packs, applies the chosen ones
// and keeps the log colours of the applied widget theme. One exists, created
// by the application after the instance icons. The chosen themes and cat are
// read from settings ("IconTheme", "ApplicationTheme", "BackgroundCat"; null:
// none chosen).
class ThemeManager {
public:
    explicit ThemeManager(SettingsObject* settings);
    ~ThemeManager();
    ThemeManager(const ThemeManager&) = delete;
    ThemeManager& operator=(const ThemeManager&) = delete;

    bool isValidApplicationTheme(const QString& id);
    bool isValidIconTheme(const QString& id);
    QList<ITheme*> getValidApplicationThemes();
    QList<IconTheme*> getValidIconThemes();
    QList<CatPack*> getValidCatPacks();
    QDir getIconThemesFolder();
    QDir getApplicationThemesFolder();
    QDir getCatPacksFolder();
    void setIconTheme(const QString& name);
    void setApplicationTheme(const QString& id, bool initial = false);
    void applyCurrentlySelectedTheme(bool initial = false);
    QString getCatPack(const QString& catName = QString());
    const LogColors& getLogColors() { return m_logColors; }
    // Also called currentLogColors where the log pages colour their lines.
    const LogColors& currentLogColors() { return getLogColors(); }
    void refresh();

private:
    void initializeIcons();
    void initializeWidgets();
    void initializeCatPacks();
    QString addTheme(std::unique_ptr<ITheme> theme);
    QString addIconTheme(IconTheme theme);
    QString addCatPack(std::unique_ptr<CatPack> catPack);
    // Puts a copy of theme in the look's text colour first on the icon search
    // path when its drawings are invisible on the look, and takes an earlier
    // copy off it.
    void useRecolouredCopy(const IconTheme& theme);

    QString settingText(const char* id) const;

    SettingsObject* m_settings = nullptr;
    std::map<QString, std::unique_ptr<ITheme>> m_themes;
    std::map<QString, IconTheme> m_icons;
    QDir m_iconThemeFolder{ QStringLiteral("iconthemes") };
    QDir m_applicationThemeFolder{ QStringLiteral("themes") };
    QDir m_catPacksFolder{ QStringLiteral("catpacks") };
    std::map<QString, std::unique_ptr<CatPack>> m_catPacks;
    QPalette m_defaultPalette;
    QString m_defaultStyle;
    LogColors m_logColors;
    QTemporaryDir m_recolouredIcons;
    QString m_recolouredRoot;
    int m_recolourings = 0;
};
