#include "ui/dialogs/ChooseOfflineNameDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

ChooseOfflineNameDialog::ChooseOfflineNameDialog(const QString& message, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("quorvaleLocalProfileDialog"));
    setWindowTitle(tr("Quorvale / Local Profile"));
    setMinimumWidth(450);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 18, 18, 18);
    layout->setSpacing(15);

    m_label = new QLabel(message, this);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    layout->addWidget(m_label);

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("usernameTextBox"));
    m_name->setPlaceholderText(tr("Username"));
    m_validator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]{3,16}$")), this);
    m_name->setValidator(m_validator);
    layout->addWidget(m_name);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("CONTINUE"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    layout->addWidget(m_buttons);

    connect(m_name, &QLineEdit::textEdited, this, &ChooseOfflineNameDialog::updateAcceptAllowed);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString ChooseOfflineNameDialog::username() const
{
    return m_name->text();
}

void ChooseOfflineNameDialog::setUsername(const QString& name)
{
    m_name->setText(name);
    updateAcceptAllowed(name);
}

void ChooseOfflineNameDialog::updateAcceptAllowed(const QString& name)
{
    QString text = name;
    int position = 0;
    const bool acceptable = m_validator->validate(text, position) == QValidator::Acceptable;
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
}
