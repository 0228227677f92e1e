#include "ui/dialogs/ProfileSelectDialog.h"

#include "game/auth/AccountList.h"
#include "game/auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

ProfileSelectDialog::ProfileSelectDialog(const QString& message, int flags, QWidget* parent)
    : QDialog(parent), m_accounts(LaunchServices::get()->accounts())
{
    setObjectName(QStringLiteral("ProfileSelectDialog"));
    setWindowTitle(tr("Select an Account"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("label"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    layout->addWidget(label);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("listView"));
    layout->addWidget(m_list);
    if (m_accounts) {
        const MinecraftAccountPtr current = m_accounts->defaultAccount();
        for (int row = 0; row < m_accounts->count(); ++row) {
            const MinecraftAccountPtr account = m_accounts->at(row);
            // Names come from outside: shown as plain item text.
            m_list->addItem(account->profileName());
            if (account == current)
                m_list->setCurrentRow(row);
        }
    }

    m_globalDefault = new QCheckBox(tr("Use as default?"), this);
    m_globalDefault->setObjectName(QStringLiteral("globalDefaultCheck"));
    m_globalDefault->setVisible(flags & GlobalDefaultCheckbox);
    layout->addWidget(m_globalDefault);
    m_instanceDefault = new QCheckBox(tr("Use as default for this instance only?"), this);
    m_instanceDefault->setObjectName(QStringLiteral("instDefaultCheck"));
    m_instanceDefault->setVisible(flags & InstanceDefaultCheckbox);
    layout->addWidget(m_instanceDefault);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const int row = m_list->currentRow();
        if (m_accounts && row >= 0 && row < m_accounts->count())
            m_selected = m_accounts->at(row);
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_list, &QListWidget::itemDoubleClicked, buttons, &QDialogButtonBox::accepted);
}

bool ProfileSelectDialog::useAsGlobalDefault() const
{
    return m_globalDefault->isChecked();
}

bool ProfileSelectDialog::useAsInstDefault() const
{
    return m_instanceDefault->isChecked();
}
