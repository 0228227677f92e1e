/*
 * Asks for a component's name and uid and enables OK only while both are usable. Each text change
 * runs updateDialogState, which first rewrites the uid box's placeholder from the name and then
 * reads uid(), where an empty box falls back to that placeholder. The proposal is never entered as
 * text, so typing a uid simply overrides it.
 */
#include "ui/dialogs/NewComponentDialog.h"

#include "meta/VersionFileFormat.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

NewComponentDialog::NewComponentDialog(const QString& name, const QString& uid, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewComponentDialog"));
    setWindowTitle(tr("Add Empty Component"));
    setWindowModality(Qt::ApplicationModal);
    setModal(true);
    resize(345, 146);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("nameTextBox"));
    m_name->setPlaceholderText(tr("Name"));
    layout->addWidget(m_name);

    m_uid = new QLineEdit(this);
    m_uid->setObjectName(QStringLiteral("uidTextBox"));
    m_uid->setPlaceholderText(tr("uid"));
    // Room for a proposed uid of a usual name: the dialog shrinks to its minimum.
    m_uid->setMinimumWidth(m_uid->fontMetrics().horizontalAdvance(QStringLiteral("org.zentrik.custom.examplemod"))
                           + 2 * m_uid->fontMetrics().averageCharWidth() + 16);
    layout->addWidget(m_uid);

    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    m_buttons->setObjectName(QStringLiteral("buttonBox"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    layout->addWidget(m_buttons);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(m_name, m_uid);

    resize(minimumSizeHint());
    // The texts go in before the signals are connected, because updateDialogState needs
    // m_initialPlaceholder, which is stored a few lines further down. The explicit call at the end
    // then sets OK for the starting texts.
    m_name->setText(name);
    m_uid->setText(uid);
    connect(m_name, &QLineEdit::textChanged, this, &NewComponentDialog::updateDialogState);
    connect(m_uid, &QLineEdit::textChanged, this, &NewComponentDialog::updateDialogState);
    m_name->setFocus();
    m_initialPlaceholder = m_uid->placeholderText();
    updateDialogState();
}

void NewComponentDialog::setTakenUids(const QStringList& uids)
{
    m_takenUids = uids;
}

QString NewComponentDialog::name() const
{
    return m_name->text().trimmed();
}

QString NewComponentDialog::uid() const
{
    // The test is on the untrimmed text: a box holding only spaces counts as typed and gives an
    // empty uid, not the proposal.
    if (!m_uid->text().isEmpty())
        return m_uid->text().trimmed();
    const QString placeholder = m_uid->placeholderText();
    // The starting placeholder is a hint and no proposal, so it must not come back as a uid.
    if (placeholder.isEmpty() || placeholder == m_initialPlaceholder)
        return {};
    return placeholder.trimmed();
}

void NewComponentDialog::updateDialogState()
{
    static const QRegularExpression notLetter(QStringLiteral("[^a-z]"));
    // After lower-casing, only a to z survive: "My Mod 2" gives "mymod" and proposes
    // "org.zentrik.custom.mymod". A name like "123" leaves nothing, so the hint returns and OK
    // stays off until a uid is typed.
    const QString proposal = m_name->text().toLower().remove(notLetter);
    m_uid->setPlaceholderText(proposal.isEmpty() ? m_initialPlaceholder
                                                 : QStringLiteral("org.zentrik.custom.") + proposal);

    // The uid becomes a file name among the instance's component files.
    const QString uid = this->uid();
    const bool allowed = !name().isEmpty() && !uid.isEmpty() && !m_takenUids.contains(uid)
                         && isValidComponentUid(uid);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(allowed);
}
