/*
 * Asks for an offline player name and keeps the OK button enabled only while that name is
 * acceptable. The constructor has Form create the widgets, then restyles them and wires the
 * signals. Typing, setUsername() and the checkbox all end in updateAcceptAllowed(), which judges
 * the text and sets the button. A caller may preset a name, runs the dialog and reads username()
 * once it has been accepted.
 */
#include "ui/dialogs/ChooseOfflineNameDialog.h"

#include "ui/GuiUtil.h"
#include "ui/dialogs/DialogHero.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

struct ChooseOfflineNameDialog::Form {
    QVBoxLayout* verticalLayout = nullptr;
    QLabel* label = nullptr;
    QLineEdit* usernameTextBox = nullptr;
    QCheckBox* allowInvalidUsernames = nullptr;
    QDialogButtonBox* buttonBox = nullptr;

    // Creates the widgets as children of the dialog, which therefore owns them; Form holds plain
    // pointers. It has to run before the rest of the constructor, which uses those pointers and
    // replaces the object name, title and label text set here.
    void setupUi(QDialog* dialog)
    {
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("ChooseOfflineNameDialog"));
        dialog->resize(400, 158);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setObjectName(QStringLiteral("verticalLayout"));

        label = new QLabel(dialog);
        label->setObjectName(QStringLiteral("label"));
        label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // The caller's message may carry a server's words.
        label->setTextFormat(Qt::PlainText);
        verticalLayout->addWidget(label);

        usernameTextBox = new QLineEdit(dialog);
        usernameTextBox->setObjectName(QStringLiteral("usernameTextBox"));
        usernameTextBox->setAccessibleName(ChooseOfflineNameDialog::tr("Username"));
        verticalLayout->addWidget(usernameTextBox);

        allowInvalidUsernames = new QCheckBox(dialog);
        allowInvalidUsernames->setObjectName(QStringLiteral("allowInvalidUsernames"));
        verticalLayout->addWidget(allowInvalidUsernames);

        buttonBox = new QDialogButtonBox(dialog);
        buttonBox->setObjectName(QStringLiteral("buttonBox"));
        buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        verticalLayout->addWidget(buttonBox);

        dialog->setWindowTitle(ChooseOfflineNameDialog::tr("Choose Offline Name"));
        label->setText(ChooseOfflineNameDialog::tr("Message label placeholder."));
        usernameTextBox->setPlaceholderText(ChooseOfflineNameDialog::tr("Username"));
        allowInvalidUsernames->setText(ChooseOfflineNameDialog::tr("Allow invalid usernames"));
        allowInvalidUsernames->setToolTip(ChooseOfflineNameDialog::tr("A username is valid only if it is from 3 to 16 characters in length, uses English letters, numbers, and underscores. An invalid username may prevent joining servers and singleplayer worlds."));
    }
};

ChooseOfflineNameDialog::ChooseOfflineNameDialog(const QString& message, QWidget* parent)
    : QDialog(parent), ui(new Form)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("quorvaleLocalProfileDialog"));
    setWindowTitle(tr("Quorvale / Local Profile"));
    setMinimumWidth(450);
    ui->verticalLayout->setContentsMargins(18, 18, 18, 18);
    ui->verticalLayout->setSpacing(15);
    auto hero = makeDialogHero(this, tr("LOCAL PROFILE"), QStringLiteral("quorvaleDialogTitle"), 35,
                               QMargins(14, 12, 14, 12), 230);
    // Index 0 puts the banner above the message label, which setupUi() added first.
    ui->verticalLayout->insertWidget(0, hero.frame);

    ui->label->setText(message);
    ui->label->setWordWrap(true);
    // A fixed label wraps at the width of its hint, half the dialog's: it
    // takes the row's width and as many lines as that needs.
    // A fresh policy dropped the height for width that word wrap had set, so
    // the layout gave a two-line message one line; the window follows it too.
    QSizePolicy wrapping(QSizePolicy::Preferred, QSizePolicy::Preferred);
    wrapping.setHeightForWidth(true);
    ui->label->setSizePolicy(wrapping);
    GuiUtil::followHeightForWidth(this);
    ui->allowInvalidUsernames->hide();
    // The field starts empty and an empty name is not acceptable in either mode, so OK stays
    // disabled until updateAcceptAllowed() enables it.
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(false);
    ui->buttonBox->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    ui->buttonBox->button(QDialogButtonBox::Ok)->setText(tr("CONTINUE"));

    // With this pattern "ab" is Intermediate: it can be typed but not accepted. "a-b" is Invalid,
    // so the field refuses the hyphen. The dialog is the parent, so the validator survives being
    // taken off the field.
    usernameValidator = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[A-Za-z0-9_]{3,16}$")), this);
    ui->usernameTextBox->setValidator(usernameValidator);

    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->usernameTextBox, &QLineEdit::textEdited, this, &ChooseOfflineNameDialog::on_usernameTextBox_textEdited);
    // Qt 6.4 has no checkStateChanged: its stateChanged carries the same state.
    connect(ui->allowInvalidUsernames, &QCheckBox::stateChanged, this,
            [this](int state) { on_allowInvalidUsernames_checkStateChanged(Qt::CheckState(state)); });
}

ChooseOfflineNameDialog::~ChooseOfflineNameDialog()
{
    // Frees the struct alone; the widgets are deleted as children of the dialog.
    delete ui;
}

QString ChooseOfflineNameDialog::username() const
{
    // Returns the field as it stands, also after a cancel, so the dialog's result has to be looked
    // at first.
    return ui->usernameTextBox->text();
}

void ChooseOfflineNameDialog::setUsername(const QString& name)
{
    // setText() does not emit textEdited, so the button has to be updated by hand. It also takes a
    // name the validator rejects: a preset "a b" is shown, with OK disabled.
    ui->usernameTextBox->setText(name);
    updateAcceptAllowed(name);
}

void ChooseOfflineNameDialog::on_usernameTextBox_textEdited(const QString& name)
{
    updateAcceptAllowed(name);
}

void ChooseOfflineNameDialog::on_allowInvalidUsernames_checkStateChanged(Qt::CheckState state)
{
    // A null validator lifts the limit on typing, while the object is kept to be put back later.
    // The swap leaves the text alone, so it is judged again: "ab" becomes acceptable when the box
    // is checked and stops being so when it is cleared.
    ui->usernameTextBox->setValidator(state == Qt::Checked ? nullptr : usernameValidator);
    updateAcceptAllowed(ui->usernameTextBox->text());
}

void ChooseOfflineNameDialog::updateAcceptAllowed(const QString& name)
{
    bool acceptable;
    if (ui->allowInvalidUsernames->isChecked()) {
        acceptable = !name.isEmpty();
    } else {
        // validate() takes both arguments by non-const reference, so it gets a copy of the name
        // and a throwaway cursor position. Intermediate counts as a refusal here: a name that is
        // merely too short keeps OK disabled.
        QString text = name;
        int position = 0;
        acceptable = usernameValidator->validate(text, position) == QValidator::Acceptable;
    }
    ui->buttonBox->button(QDialogButtonBox::Ok)->setEnabled(acceptable);
}
