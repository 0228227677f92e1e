#pragma once

#include "ui/setupwizard/BaseWizardPage.h"
#include "ui/widgets/AppearanceWidget.h"

// Asks for a widget theme and an icon theme; the choices are stored and
// applied as they are picked.
class ThemeWizardPage : public BaseWizardPage {
    Q_OBJECT
public:
    explicit ThemeWizardPage(AppearanceWidget::Services services, QWidget* parent = nullptr);
    ~ThemeWizardPage() override;

    bool validatePage() override;
    void retranslate() override;

private:
    AppearanceWidget m_widget;
};
