/*
 * Offers a Microsoft sign-in as an optional step of the setup wizard. A click on the button hides
 * the wizard and starts the sign-in. The callback shows the wizard again, stores the account as
 * the default one and then moves to the next page or finishes. A callback without an account
 * leaves the user on this page.
 */
#include "ui/setupwizard/LoginWizardPage.h"

#include "game/GameServices.h"
#include "auth/AccountList.h"
#include "ui/dialogs/AccountSignIn.h"

#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QWizard>

// The page's widgets and their texts. setupUi() has to run before retranslateUi(), which uses the
// pointers it fills.
struct LoginWizardPage::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QLabel* label_2 = nullptr;
    QFrame* line = nullptr;
    QPushButton* pushButton = nullptr;
    QSpacerItem* verticalSpacer = nullptr;

    void setupUi(QWizardPage* page)
    {
        if (page->objectName().isEmpty())
            page->setObjectName(QStringLiteral("LoginWizardPage"));
        page->resize(400, 300);
        verticalLayout = new QVBoxLayout(page);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        label = new QLabel(page);
        label->setObjectName(QStringLiteral("label"));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        verticalLayout->addWidget(label);

        label_2 = new QLabel(page);
        label_2->setObjectName(QStringLiteral("label_2"));
        label_2->setWordWrap(true);
        verticalLayout->addWidget(label_2);

        line = new QFrame(page);
        line->setObjectName(QStringLiteral("line"));
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        verticalLayout->addWidget(line);

        pushButton = new QPushButton(page);
        // connectSlotsByName() finds the button by this name, which must match the middle part of
        // on_pushButton_clicked.
        pushButton->setObjectName(QStringLiteral("pushButton"));
        verticalLayout->addWidget(pushButton);

        verticalSpacer = new QSpacerItem(20, 156, QSizePolicy::Minimum, QSizePolicy::Expanding);
        // Takes up the spare height, so the texts and the button stay at the top.
        verticalLayout->addItem(verticalSpacer);
    }

    void retranslateUi(QWizardPage* page)
    {
        page->setWindowTitle(LoginWizardPage::tr("Form"));
        label->setText(LoginWizardPage::tr(
            "<html><head/><body><p><span style=\" font-size:14pt; font-weight:600;\">Add Microsoft account</span></p></body></html>"));
        label_2->setText(LoginWizardPage::tr(
            "In order to play Minecraft, you must have at least one Microsoft account logged in. Do you want to log in now?"));
        pushButton->setText(LoginWizardPage::tr("Add Microsoft account"));
    }
};

LoginWizardPage::LoginWizardPage(Services services, QWidget* parent)
    : BaseWizardPage(parent), m_services(services), ui(new Form)
{
    ui->setupUi(this);
    ui->retranslateUi(this);
    // Must follow setupUi(), since it searches only the children that exist by now.
    QMetaObject::connectSlotsByName(this);
}

LoginWizardPage::~LoginWizardPage()
{
    // Frees just the struct; the widgets it points to belong to the page and go with it.
    delete ui;
}

void LoginWizardPage::initializePage() {}

bool LoginWizardPage::validatePage()
{
    return true;
}

void LoginWizardPage::retranslate()
{
    ui->retranslateUi(this);
}

void LoginWizardPage::on_pushButton_clicked()
{
    if (!m_services.signIn)
        return;
    // Turns null if the wizard is destroyed before the callback runs, hence the tests of window
    // there.
    QPointer<QWizard> window = wizard();
    if (window)
        window->hide();
    m_services.signIn->signInNewAccount(nullptr, this, [this, window](const MinecraftAccountPtr& account) {
        if (window)
            window->show();
        // Comes after the wizard is shown again, so a sign-in without a result does not leave it
        // hidden.
        if (!account)
            return;
        if (AccountList* accounts = m_services.game ? m_services.game->accounts() : nullptr) {
            accounts->addAccount(account);
            accounts->setDefaultAccount(account);
        }
        if (!window)
            return;
        // The ids are in ascending order. With pages 0, 1 and 2, signing in on page 2 finishes the
        // wizard, while on page 1 it goes on as Next would.
        const QList<int> ids = window->pageIds();
        if (!ids.isEmpty() && window->currentId() == ids.last())
            window->accept();
        else
            window->next();
    });
}
