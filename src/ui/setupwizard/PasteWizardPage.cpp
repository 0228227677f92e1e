/*
 * Asks what to do with a stored paste address now that the default service differs, and turns the
 * answer into settings on validation. Either answer resets "PastebinURL"; keeping the old service
 * also carries its address over to the type and custom base settings.
 */
#include "ui/setupwizard/PasteWizardPage.h"

#include "core/settings/SettingsObject.h"
#include "net/PasteUpload.h"
#include "ui/SettingsServices.h"
#include "ui/setupwizard/ChoiceForm.h"

#include <QUrl>

struct PasteWizardPage::Form : WizardChoiceForm {};

PasteWizardPage::PasteWizardPage(Services services, QWidget* parent)
    : BaseWizardPage(parent), m_services(services), ui(new Form)
{
    ui->setup(this, "PasteWizardPage", false);
    retranslate();
}

PasteWizardPage::~PasteWizardPage()
{
    delete ui;
}

void PasteWizardPage::initializePage() {}

bool PasteWizardPage::validatePage()
{
    SettingsObject* s = m_services.settings ? m_services.settings->globalSettings() : nullptr;
    if (!s)
        return true;
    // Read before the reset below, which discards the stored value.
    const QString previous = s->get(QStringLiteral("PastebinURL")).toString();
    s->reset(QStringLiteral("PastebinURL"));
    if (ui->previousSettingsRadioButton->isChecked()) {
        s->set(QStringLiteral("PastebinType"), int(PasteUpload::FileUpload));
        // A custom base is stored only for an address other than the file upload type's own
        // default.
        if (previous != PasteUpload::Type(PasteUpload::FileUpload).defaultBase())
            s->set(QStringLiteral("PastebinCustomAPIBase"), previous);
    }
    return true;
}

void PasteWizardPage::retranslate()
{
    setWindowTitle(tr("Form"));
    // The host is taken from the Mclogs default address, so the text follows that address if it
    // changes.
    const QString host = QUrl(PasteUpload::Type(PasteUpload::Mclogs).defaultBase()).host();
    ui->label->setText(tr("The default paste service has changed to %1, please choose what you want to do with your settings.").arg(host));
    ui->defaultSettingsRadioButton->setText(tr("Use new default service"));
    ui->previousSettingsRadioButton->setText(tr("Keep previous settings"));
}
