/*
 * Lists the given mods with a warning and keeps OK behind two locks set up in the constructor. A
 * single-shot timer unlocks the check box, and the check box in turn switches OK on and off. The
 * two functions for tests read and change the interval of that same timer.
 */
#include "ui/dialogs/UntrustedModsDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

UntrustedModsDialog::UntrustedModsDialog(const QStringList& mods, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("UntrustedModsDialog"));
    setWindowTitle(tr("Easy There!"));
    resize(635, 269);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));

    auto* above = new QLabel(
        tr("<html><head/><body><p>The modpack you are installing includes mods which are not hosted on Modrinth or CurseForge:</p></body></html>"),
        this);
    above->setObjectName(QStringLiteral("labelAbove"));
    layout->addWidget(above);

    auto* list = new QListWidget(this);
    list->setObjectName(QStringLiteral("modList"));
    // The paths come from the pack: plain item texts, never markup.
    list->addItems(mods);
    layout->addWidget(list);

    auto* below = new QLabel(tr("<html><head/><body><p><b>Malicious mods are often distributed through links sent "
                                "on platforms such as Discord.</b></p><p>We strongly recommend only importing "
                                "modpacks from trusted sources.</p></body></html>"),
                             this);
    below->setObjectName(QStringLiteral("labelBelow"));
    layout->addWidget(below);

    auto* confirm = new QCheckBox(tr("I trust this modpack and wish to proceed regardless"), this);
    confirm->setObjectName(QStringLiteral("confirmCheckbox"));
    layout->addWidget(confirm);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->setObjectName(QStringLiteral("buttonBox"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    // Locked by hand, because toggled fires only on a change and the box starts unticked.
    ok->setEnabled(false);
    // The signal carries the new state, so clearing the tick locks OK again.
    connect(confirm, &QCheckBox::toggled, ok, &QPushButton::setEnabled);
    confirm->setEnabled(false);
    m_confirmTimer = new QTimer(this);
    m_confirmTimer->setSingleShot(true);
    // A coarse timer may be off by about 5 percent, some 150 ms here, which does not matter for a
    // reading pause.
    m_confirmTimer->setTimerType(Qt::CoarseTimer);
    m_confirmTimer->setInterval(3000);
    connect(m_confirmTimer, &QTimer::timeout, confirm, [confirm] { confirm->setEnabled(true); });
    // The wait counts from construction, not from the moment the dialog is shown.
    m_confirmTimer->start();
}

// Gives the full length that was set, not the time left.
int UntrustedModsDialog::confirmDelayForTests() const
{
    return m_confirmTimer->interval();
}

void UntrustedModsDialog::setConfirmDelayForTests(int milliseconds)
{
    m_confirmTimer->setInterval(milliseconds);
    // Once the single shot has fired the timer is inactive and the box is already unlocked, so a
    // new length is stored without starting another wait.
    if (m_confirmTimer->isActive())
        m_confirmTimer->start();
}
