#pragma once

#include "ui/pages/BasePage.h"
#include "ui/widgets/AppearanceWidget.h"

namespace Quorvale::Appearance {
class StudioChoosers;
}

// The appearance page of the launcher settings: the full appearance widget
// and a way into the appearance studio.
class AppearancePage : public AppearanceWidget, public BasePage {
    Q_OBJECT
public:
    struct Services {
        SettingsServices* settings = nullptr;
        Quorvale::Appearance::StudioChoosers* choosers = nullptr;
    };

    explicit AppearancePage(Services services, QWidget* parent = nullptr);

    QString displayName() const override { return tr("Appearance"); }
    QIcon icon() const override { return QIcon::fromTheme(QStringLiteral("appearance")); }
    QString id() const override { return QStringLiteral("appearance-settings"); }
    QString helpPage() const override { return QStringLiteral("Launcher-settings"); }
    bool apply() override;
    void retranslate() override;
};
