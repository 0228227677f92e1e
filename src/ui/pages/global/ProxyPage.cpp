/*
 * Builds the proxy form in code and carries its values between the widgets and the global settings
 * object. The constructor creates the form, loads the stored values, derives the enabled state and
 * only then listens for clicks. Applying writes five keys and hands the same values to
 * updateProxySettings, so the stored and the running configuration match. If there is no global
 * settings object, loading and applying both do nothing.
 */
#include "ui/pages/global/ProxyPage.h"

#include "core/settings/SettingsObject.h"
#include "ui/GuiUtil.h"
#include "ui/SettingsServices.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
// Names the object and returns the same pointer with its own type, so a widget can be created,
// named and assigned in one expression.
template <class T>
T* proxyPageNamed(T* object, const char* name)
{
    object->setObjectName(QLatin1String(name));
    return object;
}
}  // namespace

// Holds plain pointers into the page's widget tree. Qt's parents own the widgets, so deleting the
// Form destroys none of them.
struct ProxyPage::Form {
    QLabel* proxyPlainTextWarningLabel_2 = nullptr;
    QGroupBox* proxyTypeBox = nullptr;
    QRadioButton* proxyDefaultBtn = nullptr;
    QRadioButton* proxyNoneBtn = nullptr;
    QRadioButton* proxySOCKS5Btn = nullptr;
    QRadioButton* proxyHTTPBtn = nullptr;
    QButtonGroup* proxyGroup = nullptr;
    QGroupBox* proxyAddrBox = nullptr;
    QLineEdit* proxyAddrEdit = nullptr;
    QSpinBox* proxyPortEdit = nullptr;
    QGroupBox* proxyAuthBox = nullptr;
    QLabel* proxyUsernameLabel = nullptr;
    QLineEdit* proxyUserEdit = nullptr;
    QLabel* proxyPasswordLabel = nullptr;
    QLineEdit* proxyPassEdit = nullptr;
    QLabel* proxyPlainTextWarningLabel = nullptr;

    // Must run once, on a page that has no layout yet, and before anything else reads the
    // pointers. The texts are filled in by the retranslate call at the end.
    void setup(QWidget* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("ProxyPage"));
        // Scrolls in a short window instead of squeezing its fields.
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        auto* scroll = proxyPageNamed(new QScrollArea(page), "scrollArea");
        // Lets the contents follow the width of the view; otherwise they would keep their own size
        // and the word-wrapped labels would not adapt.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        pageLayout->addWidget(scroll);
        auto* contents = proxyPageNamed(new QWidget, "scrollAreaWidgetContents");
        scroll->setWidget(contents);
        // From here on, page means the scrolled contents, so the groups below land inside the
        // scroll area. The real page stays reachable as owner.
        QWidget* const owner = page;
        page = contents;
        auto* layout = proxyPageNamed(new QVBoxLayout(page), "verticalLayout");
        // Only the right margin keeps the style's default, which holds the fields off the scroll
        // bar's edge. It is read before the call replaces the margins.
        layout->setContentsMargins(0, 0, layout->contentsMargins().right(), 0);

        proxyPlainTextWarningLabel_2 = proxyPageNamed(new QLabel(page), "proxyPlainTextWarningLabel_2");
        proxyPlainTextWarningLabel_2->setWordWrap(true);
        proxyPlainTextWarningLabel_2->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        layout->addWidget(proxyPlainTextWarningLabel_2);

        proxyTypeBox = proxyPageNamed(new QGroupBox(page), "proxyTypeBox");
        auto* types = new QVBoxLayout(proxyTypeBox);
        proxyDefaultBtn = proxyPageNamed(new QRadioButton(proxyTypeBox), "proxyDefaultBtn");
        proxyNoneBtn = proxyPageNamed(new QRadioButton(proxyTypeBox), "proxyNoneBtn");
        proxySOCKS5Btn = proxyPageNamed(new QRadioButton(proxyTypeBox), "proxySOCKS5Btn");
        proxyHTTPBtn = proxyPageNamed(new QRadioButton(proxyTypeBox), "proxyHTTPBtn");
        // The group makes the four buttons exclusive and gives them one common click signal. It is
        // no widget, so it needs a parent to be deleted with, here the page itself.
        proxyGroup = proxyPageNamed(new QButtonGroup(owner), "proxyGroup");
        for (QRadioButton* button : { proxyDefaultBtn, proxyNoneBtn, proxySOCKS5Btn, proxyHTTPBtn }) {
            types->addWidget(button);
            proxyGroup->addButton(button);
        }
        layout->addWidget(proxyTypeBox);

        proxyAddrBox = proxyPageNamed(new QGroupBox(page), "proxyAddrBox");
        auto* row = new QHBoxLayout(proxyAddrBox);
        proxyAddrEdit = proxyPageNamed(new QLineEdit(proxyAddrBox), "proxyAddrEdit");
        proxyAddrEdit->setMinimumWidth(300);
        proxyAddrEdit->setPlaceholderText(QStringLiteral("127.0.0.1"));
        proxyPortEdit = proxyPageNamed(new QSpinBox(proxyAddrBox), "proxyPortEdit");
        proxyPortEdit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        proxyPortEdit->setButtonSymbols(QAbstractSpinBox::NoButtons);
        // The range has to come before the value: a new spin box ends at 99, so 8080 set first
        // would be cut to 99.
        proxyPortEdit->setRange(0, 65535);
        proxyPortEdit->setValue(8080);
        row->addWidget(proxyAddrEdit);
        row->addWidget(proxyPortEdit);
        row->addStretch();
        layout->addWidget(proxyAddrBox);

        proxyAuthBox = proxyPageNamed(new QGroupBox(page), "proxyAuthBox");
        auto* grid = new QGridLayout(proxyAuthBox);
        proxyUsernameLabel = proxyPageNamed(new QLabel(proxyAuthBox), "proxyUsernameLabel");
        proxyUserEdit = proxyPageNamed(new QLineEdit(proxyAuthBox), "proxyUserEdit");
        proxyPasswordLabel = proxyPageNamed(new QLabel(proxyAuthBox), "proxyPasswordLabel");
        proxyPassEdit = proxyPageNamed(new QLineEdit(proxyAuthBox), "proxyPassEdit");
        proxyPassEdit->setEchoMode(QLineEdit::Password);
        // A buddy makes the label's shortcut letter, such as the U in "&Username:", move the focus
        // to its field.
        proxyUsernameLabel->setBuddy(proxyUserEdit);
        proxyPasswordLabel->setBuddy(proxyPassEdit);
        proxyPlainTextWarningLabel = proxyPageNamed(new QLabel(proxyAuthBox), "proxyPlainTextWarningLabel");
        proxyPlainTextWarningLabel->setWordWrap(true);
        grid->addWidget(proxyUsernameLabel, 0, 0);
        grid->addWidget(proxyUserEdit, 0, 1);
        grid->addWidget(proxyPasswordLabel, 1, 0);
        grid->addWidget(proxyPassEdit, 1, 1);
        grid->addWidget(proxyPlainTextWarningLabel, 2, 0, 1, 2);
        layout->addWidget(proxyAuthBox);
        layout->addStretch();

        // Each call places its second widget right after the first, so the pairs form one chain
        // and have to stay in this order.
        QWidget::setTabOrder(proxyDefaultBtn, proxyNoneBtn);
        QWidget::setTabOrder(proxyNoneBtn, proxySOCKS5Btn);
        QWidget::setTabOrder(proxySOCKS5Btn, proxyHTTPBtn);
        QWidget::setTabOrder(proxyHTTPBtn, proxyAddrEdit);
        QWidget::setTabOrder(proxyAddrEdit, proxyPortEdit);
        QWidget::setTabOrder(proxyPortEdit, proxyUserEdit);
        QWidget::setTabOrder(proxyUserEdit, proxyPassEdit);
        retranslate();
    }

    // Sets texts only and leaves the entered values and the checked button alone, so it can run
    // again while the user is editing.
    void retranslate()
    {
        proxyPlainTextWarningLabel_2->setText(ProxyPage::tr("This only applies to the launcher. Minecraft does not accept proxy settings."));
        proxyTypeBox->setTitle(ProxyPage::tr("Type"));
        proxyDefaultBtn->setText(ProxyPage::tr("Use s&ystem settings"));
        proxyDefaultBtn->setToolTip(ProxyPage::tr("Uses your system's default proxy settings."));
        proxyNoneBtn->setText(ProxyPage::tr("&None"));
        proxySOCKS5Btn->setText(ProxyPage::tr("&SOCKS5"));
        proxyHTTPBtn->setText(ProxyPage::tr("&HTTP"));
        proxyAddrBox->setTitle(ProxyPage::tr("&Address and Port"));
        proxyAddrEdit->setAccessibleName(ProxyPage::tr("Address"));
        proxyPortEdit->setAccessibleName(ProxyPage::tr("Port"));
        proxyAuthBox->setTitle(ProxyPage::tr("Authentication"));
        proxyUsernameLabel->setText(ProxyPage::tr("&Username:"));
        proxyPasswordLabel->setText(ProxyPage::tr("&Password:"));
        proxyPlainTextWarningLabel->setText(ProxyPage::tr(
            "Note: Proxy username and password are stored in plain text inside the launcher's configuration file!"));
    }
};

// loadSettings has to precede updateEnabled, which reads the checked button. The explicit call is
// needed because buttonClicked reports user clicks, not setChecked.
ProxyPage::ProxyPage(Services services, QWidget* parent) : QWidget(parent), m_services(services), ui(new Form)
{
    Q_ASSERT(m_services.settings);
    ui->setup(this);
    GuiUtil::insetPage(this);
    loadSettings();
    updateEnabled();
    connect(ui->proxyGroup, &QButtonGroup::buttonClicked, this, &ProxyPage::proxyGroupChanged);
}

ProxyPage::~ProxyPage()
{
    delete ui;
}

bool ProxyPage::apply()
{
    applySettings();
    return true;
}

void ProxyPage::retranslate()
{
    ui->retranslate();
}

void ProxyPage::proxyGroupChanged(QAbstractButton*)
{
    updateEnabled();
}

// The address and login boxes are usable only for HTTP and SOCKS5. With another choice, or with no
// button checked, they are greyed out, but their contents stay and are still saved.
void ProxyPage::updateEnabled()
{
    const bool enabled = ui->proxyHTTPBtn->isChecked() || ui->proxySOCKS5Btn->isChecked();
    ui->proxyAddrBox->setEnabled(enabled);
    ui->proxyAuthBox->setEnabled(enabled);
}

void ProxyPage::loadSettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    // Without settings the fields keep what setup gave them, for example port 8080.
    if (!settings)
        return;
    // The comparison is exact and case-sensitive. An unknown type leaves all four buttons
    // unchecked, and applySettings relies on that to recognise it.
    const QString type = settings->get(QStringLiteral("ProxyType")).toString();
    if (type == QLatin1String("Default"))
        ui->proxyDefaultBtn->setChecked(true);
    else if (type == QLatin1String("None"))
        ui->proxyNoneBtn->setChecked(true);
    else if (type == QLatin1String("SOCKS5"))
        ui->proxySOCKS5Btn->setChecked(true);
    else if (type == QLatin1String("HTTP"))
        ui->proxyHTTPBtn->setChecked(true);
    ui->proxyAddrEdit->setText(settings->get(QStringLiteral("ProxyAddr")).toString());
    // Text that is no number gives 0, and the cast keeps the low 16 bits, so the result lies
    // within the spin box's range.
    ui->proxyPortEdit->setValue(static_cast<quint16>(settings->get(QStringLiteral("ProxyPort")).toUInt()));
    ui->proxyUserEdit->setText(settings->get(QStringLiteral("ProxyUser")).toString());
    ui->proxyPassEdit->setText(settings->get(QStringLiteral("ProxyPass")).toString());
}

void ProxyPage::applySettings()
{
    SettingsObject* settings = m_services.settings->globalSettings();
    if (!settings)
        return;
    // A stored type that no button stands for is kept: start-up reads it as
    // the system's proxy, and saving any page must not cut that off.
    QString type = settings->get(QStringLiteral("ProxyType")).toString();
    // At most one button can be checked, so the order of the tests does not matter. If none is,
    // type keeps the stored value read above.
    if (ui->proxyDefaultBtn->isChecked())
        type = QStringLiteral("Default");
    else if (ui->proxyNoneBtn->isChecked())
        type = QStringLiteral("None");
    else if (ui->proxySOCKS5Btn->isChecked())
        type = QStringLiteral("SOCKS5");
    else if (ui->proxyHTTPBtn->isChecked())
        type = QStringLiteral("HTTP");

    settings->set(QStringLiteral("ProxyType"), type);
    settings->set(QStringLiteral("ProxyAddr"), ui->proxyAddrEdit->text());
    settings->set(QStringLiteral("ProxyPort"), ui->proxyPortEdit->value());
    settings->set(QStringLiteral("ProxyUser"), ui->proxyUserEdit->text());
    settings->set(QStringLiteral("ProxyPass"), ui->proxyPassEdit->text());

    // Uses the local type, so a kept unknown type is passed on unchanged as well. The port cast
    // loses nothing, because the spin box ends at 65535.
    m_services.settings->updateProxySettings(type, ui->proxyAddrEdit->text(), static_cast<quint16>(ui->proxyPortEdit->value()),
                                                 ui->proxyUserEdit->text(), ui->proxyPassEdit->text());
}
