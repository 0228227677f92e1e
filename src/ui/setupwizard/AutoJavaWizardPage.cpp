/*
 * Builds a page with two radio buttons and stores the answer when the wizard leaves it. The
 * constructor fills the shared form and sets its texts; validatePage writes the launcher settings
 * and lets the wizard go on in each case, even with no settings to write to.
 */
#include "ui/setupwizard/AutoJavaWizardPage.h"

#include "core/settings/SettingsObject.h"
#include "ui/SettingsServices.h"
#include "ui/setupwizard/ChoiceForm.h"

struct AutoJavaWizardPage::Form : WizardChoiceForm {};

AutoJavaWizardPage::AutoJavaWizardPage(Services services, QWidget* parent)
    : BaseWizardPage(parent), m_services(services), ui(new Form)
{
    ui->setup(this, "AutoJavaWizardPage", true);
    ui->label->setTextFormat(Qt::RichText);
    retranslate();
}

AutoJavaWizardPage::~AutoJavaWizardPage()
{
    // Frees only the struct of pointers: the widgets are children of the page and go with it.
    delete ui;
}

void AutoJavaWizardPage::initializePage() {}

bool AutoJavaWizardPage::validatePage()
{
    SettingsObject* s = m_services.settings ? m_services.settings->globalSettings() : nullptr;
    if (!s)
        return true;
    // The second choice writes neither setting, so both keep the values they had.
    if (!ui->previousSettingsRadioButton->isChecked()) {
        s->set(QStringLiteral("AutomaticJavaSwitch"), true);
        s->set(QStringLiteral("AutomaticJavaDownload"), true);
    }
    // Stored for both answers.
    s->set(QStringLiteral("UserAskedAboutAutomaticJavaDownload"), true);
    return true;
}

void AutoJavaWizardPage::retranslate()
{
    setWindowTitle(tr("Form"));
    ui->label->setText(tr("<html><head/><body><p><span style=\" font-size:14pt; font-weight:600;\">New Feature Alert!</span></p></body></html>"));
    ui->label_2->setText(tr("We've added a feature to automatically download the correct Java version for each version of Minecraft (this can be changed in the Java Settings). Would you like to enable or disable this feature?"));
    ui->defaultSettingsRadioButton->setText(tr("Enable Auto-Download"));
    ui->previousSettingsRadioButton->setText(tr("Disable Auto-Download"));
}
