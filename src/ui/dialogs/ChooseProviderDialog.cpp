/*
 * Lets the user pick which mod provider to use for an item, or skip it, with variants that extend
 * the answer to the remaining items. The constructor builds the form, fills an exclusive radio
 * group and hides the buttons the caller does not want. Each button's slot writes what it needs
 * into m_answer before it closes the dialog, so the result code tells confirm from skip and
 * m_answer holds the details.
 */
#include "ui/dialogs/ChooseProviderDialog.h"

#include "ui/GuiUtil.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

ChooseProviderDialog::ChooseProviderDialog(QWidget* parent, bool singleChoice, bool allowSkipping)
    : QDialog(parent), ui(new Form)
{
    setObjectName(QStringLiteral("ChooseProviderDialog"));
    setWindowTitle(tr("Choose a mod provider"));
    resize(453, 197);
    // Its wrapped text takes more lines as the window narrows.
    GuiUtil::followHeightForWidth(this);
    ui->gridLayout = new QGridLayout(this);
    ui->gridLayout->setObjectName(QStringLiteral("gridLayout"));
    ui->explanationLabel = new QLabel(this);
    ui->explanationLabel->setObjectName(QStringLiteral("explanationLabel"));
    ui->explanationLabel->setAlignment(Qt::AlignJustify | Qt::AlignTop);
    ui->explanationLabel->setWordWrap(true);
    ui->explanationLabel->setIndent(-1);
    // The text names an installed item; it is shown as it is, never as markup.
    ui->explanationLabel->setTextFormat(Qt::PlainText);
    ui->gridLayout->addWidget(ui->explanationLabel, 0, 0, 1, 2);
    ui->providersLayout = new QFormLayout();
    ui->providersLayout->setObjectName(QStringLiteral("providersLayout"));
    ui->providersLayout->setLabelAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui->providersLayout->setFormAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ui->gridLayout->addLayout(ui->providersLayout, 1, 0, 1, 2);
    ui->tryOthersCheckbox = new QCheckBox(tr("Try to automatically use other providers if the chosen one fails"), this);
    ui->tryOthersCheckbox->setObjectName(QStringLiteral("tryOthersCheckbox"));
    ui->tryOthersCheckbox->setChecked(true);
    ui->gridLayout->addWidget(ui->tryOthersCheckbox, 3, 0);
    ui->buttonsLayout = new QHBoxLayout();
    ui->buttonsLayout->setObjectName(QStringLiteral("buttonsLayout"));
    // Adds each button to the row as it is made, so the order of the calls below is the order on
    // screen.
    auto makeButton = [this](const QString& name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(name);
        ui->buttonsLayout->addWidget(button);
        return button;
    };
    ui->skipOneButton = makeButton(QStringLiteral("skipOneButton"), tr("Skip this mod"));
    ui->skipAllButton = makeButton(QStringLiteral("skipAllButton"), tr("Skip all"));
    ui->confirmAllButton = makeButton(QStringLiteral("confirmAllButton"), tr("Confirm for all"));
    ui->confirmOneButton = makeButton(QStringLiteral("confirmOneButton"), tr("Confirm"));
    ui->confirmOneButton->setDefault(true);
    ui->gridLayout->addLayout(ui->buttonsLayout, 4, 0, 1, 2);
    QMetaObject::connectSlotsByName(this);

    providerGroup.setExclusive(true);
    for (auto provider : { ModPlatform::ResourceProvider::Modrinth, ModPlatform::ResourceProvider::CurseForge }) {
        auto* radio = new QRadioButton(ModPlatform::providerName(provider), this);
        radio->setObjectName(QString::fromLatin1(ModPlatform::providerId(provider)));
        // The enum value serves as the button's id, which lets takeChoice() cast checkedId()
        // straight back to a provider.
        providerGroup.addButton(radio, static_cast<int>(provider));
        ui->providersLayout->addWidget(radio);
    }
    // Selects the provider listed first in the loop above. Without a checked button checkedId()
    // would be -1, which takeChoice() would cast to a provider; the exclusive group then keeps one
    // checked.
    providerGroup.buttons().first()->click();

    connect(ui->skipOneButton, &QPushButton::clicked, this, &ChooseProviderDialog::skipOne);
    connect(ui->skipAllButton, &QPushButton::clicked, this, &ChooseProviderDialog::skipAll);
    connect(ui->confirmOneButton, &QPushButton::clicked, this, &ChooseProviderDialog::confirmOne);
    connect(ui->confirmAllButton, &QPushButton::clicked, this, &ChooseProviderDialog::confirmAll);

    // The two flags combine: a single choice without skipping leaves just "Confirm", while several
    // items with skipping show all four buttons.
    if (singleChoice) {
        ui->skipAllButton->hide();
        ui->confirmAllButton->hide();
    }
    if (!allowSkipping) {
        ui->skipOneButton->hide();
        ui->skipAllButton->hide();
    }
}

ChooseProviderDialog::~ChooseProviderDialog()
{
    delete ui;
}

void ChooseProviderDialog::setExplanation(const QString& text)
{
    ui->explanationLabel->setText(text);
}

void ChooseProviderDialog::skipOne()
{
    // Leaves m_answer untouched, so a skip of one item looks the same to the caller as closing the
    // dialog with Escape, which also rejects.
    reject();
}

void ChooseProviderDialog::skipAll()
{
    // Set before reject(), since this flag is what tells "Skip all" from a single skip. The
    // provider is not recorded.
    m_answer.skipRemaining = true;
    reject();
}

void ChooseProviderDialog::takeChoice()
{
    // Copies the form's state into the answer; both confirm slots call it before accept(), so the
    // answer is complete when the dialog finishes.
    m_answer.provider = static_cast<ModPlatform::ResourceProvider>(providerGroup.checkedId());
    m_answer.tryOtherProvider = ui->tryOthersCheckbox->isChecked();
}

void ChooseProviderDialog::confirmOne()
{
    takeChoice();
    accept();
}

void ChooseProviderDialog::confirmAll()
{
    // Marks the choice as meant for the remaining items too; otherwise this does the same as
    // confirmOne().
    m_answer.applyToRemaining = true;
    takeChoice();
    accept();
}
