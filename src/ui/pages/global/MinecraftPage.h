/*
 * Lets the shared game settings widget serve as a settings page: the widget supplies the form and
 * saveSettings, and the page adds its title, icon, id and help name.
 */
#pragma once

#include "ui/pages/BasePage.h"
#include "ui/widgets/MinecraftSettingsWidget.h"

// The "Minecraft" page of the launcher settings: the game settings widget on
// the launcher-wide settings.
class MinecraftPage : public MinecraftSettingsWidget, public BasePage {
    Q_OBJECT
public:
    explicit MinecraftPage(const UiServices& services, QWidget* parent = nullptr)
        : MinecraftSettingsWidget(services, nullptr, parent)
    {
    }

    QString displayName() const override { return tr("Minecraft"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("minecraft")); }
    QString id() const override { return QStringLiteral("minecraft-settings"); }
    QString helpPage() const override { return QStringLiteral("Minecraft-settings"); }
    // Returns true in every case, so saving here does not report a failure.
    bool apply() override
    {
        saveSettings();
        return true;
    }
};
