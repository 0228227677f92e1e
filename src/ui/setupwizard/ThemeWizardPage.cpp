#include "ui/setupwizard/ThemeWizardPage.h"

#include <QSpacerItem>
#include <QVBoxLayout>

ThemeWizardPage::ThemeWizardPage(AppearanceWidget::Services services, QWidget* parent)
    : BaseWizardPage(parent), m_widget(services, true)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_widget);
    layout->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    // Set once: a language change relabels only the embedded widget.
    setTitle(tr("Appearance"));
    setSubTitle(tr("Select theme and icons to use"));
}

// The member widget goes before the page and leaves its parent on its own.
ThemeWizardPage::~ThemeWizardPage() = default;

bool ThemeWizardPage::validatePage()
{
    return true;
}

void ThemeWizardPage::retranslate()
{
    m_widget.retranslateUi();
}
