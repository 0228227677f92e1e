/*
 * Changes the stored skin of one account and keeps the views of it in step. Both skin buttons end
 * in accountChanged, which makes the skin widget load the account afresh from disk and then tells
 * the account list, so the stored file has to be changed before that call. showAccountSkinDialog
 * is the way in: it turns a null account away and leaves the dialog to delete itself.
 */
#include "shell/AccountSkinDialog.h"

#include "buildconfig/BuildConfig.h"
#include "auth/AccountList.h"
#include "auth/MinecraftAccount.h"
#include "shell/AccountSkinWidget.h"
#include "shell/ShellServices.h"
#include "ui/FileChooser.h"
#include "ui/GuiUtil.h"
#include "ui/dialogs/GuardedDialog.h"

#include <QDesktopServices>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

// The account must not be null: its name and type are read here without a check.
AccountSkinDialog::AccountSkinDialog(Services services, const MinecraftAccountPtr& account, QWidget* parent)
    : QDialog(parent), m_services(services), m_account(account)
{
    setModal(true);
    setWindowTitle(tr("Skin • %1").arg(account->profileName()));
    resize(420, 560);
    auto* layout = new QVBoxLayout(this);
    // The notes take more lines as the window narrows.
    GuiUtil::followHeightForWidth(this);
    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("quorvaleSkinTabs"));
    layout->addWidget(tabs);

    auto* skinTab = new QWidget(tabs);
    auto* skinLayout = new QVBoxLayout(skinTab);
    m_skin = new AccountSkinWidget({ .shell = m_services.shell }, skinTab);
    m_skin->setAccount(account);
    skinLayout->addWidget(m_skin, 1);
    const bool offline = account->accountType() == AccountType::Offline;
    auto* note = new QLabel(offline ? tr("This skin is a local launcher preview for this offline profile. Other players will not see it.")
                                    : tr("This local preview is visible only in Quorvale. Use the official skin manager to change your "
                                         "public Minecraft skin."),
                            skinTab);
    note->setWordWrap(true);
    note->setTextFormat(Qt::PlainText);
    skinLayout->addWidget(note);
    auto* importButton = new QPushButton(tr("IMPORT PNG SKIN"), skinTab);
    auto* resetButton = new QPushButton(tr("RESET LOCAL PREVIEW"), skinTab);
    skinLayout->addWidget(importButton);
    skinLayout->addWidget(resetButton);
    connect(importButton, &QPushButton::clicked, this, &AccountSkinDialog::importSkin);
    connect(resetButton, &QPushButton::clicked, this, &AccountSkinDialog::resetPreview);
    tabs->addTab(skinTab, tr("SKIN"));

    // Without a profile id there is no page to build, so a Microsoft account that has none gets
    // the skin tab alone.
    if (account->isMSA() && !account->profileId().isEmpty()) {
        auto* profileTab = new QWidget(tabs);
        auto* profileLayout = new QVBoxLayout(profileTab);
        auto* profileNote = new QLabel(tr("View this Minecraft profile on NameMC. NameMC picks up the public skin worn by the official "
                                          "account. Quorvale does not send your local preview there."),
                                       profileTab);
        profileNote->setWordWrap(true);
        profileLayout->addWidget(profileNote);
        auto* open = new QPushButton(tr("OPEN NAMEMC PROFILE"), profileTab);
        profileLayout->addWidget(open);
        profileLayout->addStretch();
        connect(open, &QPushButton::clicked, this, [this] {
            // Only the profile id leaves the machine, and only on this click.
            const QUrl page = profilePageUrl(m_account->profileId());
            if (page.isValid())
                QDesktopServices::openUrl(page);
        });
        tabs->addTab(profileTab, tr("NAMEMC"));
    }
}

// The id is checked before it becomes part of the path: 32 hexadecimal digits pass, while the
// dashed form of 36 characters gives an empty URL.
QUrl AccountSkinDialog::profilePageUrl(const QString& profileId)
{
    static const QRegularExpression hex32(QStringLiteral("^[0-9a-fA-F]{32}$"));
    if (!hex32.match(profileId).hasMatch())
        return {};
    QString base = BuildConfig.skinProfileWebsiteUrl;
    // A base that ends in one or more slashes would otherwise put a double slash before "profile".
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    const QUrl url(base + QStringLiteral("/profile/") + profileId);
    // The base comes from the build configuration; with a scheme other than https the result is
    // empty, and the button then opens nothing.
    if (url.scheme() != QLatin1String("https"))
        return {};
    return url;
}

void AccountSkinDialog::importSkin()
{
    m_services.files->chooseFiles(this, tr("Choose Minecraft skin"), QString(), tr("PNG skins (*.png)"), this,
                                  [this](const QStringList& files) {
                                      // An empty list means that nothing was chosen, and the
                                      // stored skin stays as it is.
                                      if (files.isEmpty())
                                          return;
                                      QString error;
                                      // A refused file leaves the widget and the account list
                                      // alone; the reason arrives in error.
                                      if (!Quorvale::importAccountSkin(m_services.shell, m_account, files.first(), &error)) {
                                          openNotice(new QMessageBox(QMessageBox::Warning, tr("Invalid skin"), error,
                                                                     QMessageBox::Ok, this));
                                          return;
                                      }
                                      accountChanged();
                                  });
}

// With the local file gone, the reload falls back to the skin in the account data or, failing
// that, to the default one.
void AccountSkinDialog::resetPreview()
{
    Quorvale::removeAccountSkin(m_services.shell, m_account);
    accountChanged();
}

void AccountSkinDialog::accountChanged()
{
    m_skin->setAccount(m_account);
    // The list may be absent; the dialog's own preview is already up to date by then.
    if (AccountList* accounts = m_services.shell->accounts())
        accounts->accountChanged();
}

namespace Quorvale {

// The services are copied as bare pointers and used on later clicks, so both objects have to
// outlive the dialog, not just this call.
void showAccountSkinDialog(AccountSkinDialog::Services services, QWidget* parent, const MinecraftAccountPtr& account)
{
    if (!account)
        return;
    // Modal without a nested event loop: the dialog deletes itself on close.
    auto* dialog = new AccountSkinDialog(services, account, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

}  // namespace Quorvale
