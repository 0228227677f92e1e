#pragma once

#include "ui/pages/BasePage.h"
#include "ui/UiServices.h"
#include "ui/widgets/MinecraftSettingsWidget.h"

class InstanceWindowServices;

// The instance window's "Settings" page: the game settings widget on one
// instance's overrides.
class InstanceSettingsPage : public MinecraftSettingsWidget, public BasePage {
    Q_OBJECT
public:
    // The settings widget opens other windows: it keeps the whole set.
    InstanceSettingsPage(MinecraftInstance* instance, const UiServices& services, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Settings"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("instance-settings")); }
    QString id() const override { return QStringLiteral("settings"); }
    QString helpPage() const override { return QStringLiteral("Instance-settings"); }
    // Writes the instance's settings file once, and only when something changed.
    bool apply() override;

private:
    MinecraftInstance* m_instance;
};
