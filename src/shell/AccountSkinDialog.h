#pragma once

#include "auth/MinecraftAccount.h"

#include <QDialog>

class AccountSkinWidget;
class FileChooser;

namespace Quorvale {
class ShellServices;
}

// The account's skin with the buttons that import or reset its local
// preview, and for a Microsoft profile a tab that opens its public
// skin-profile page in the browser.
class AccountSkinDialog : public QDialog {
public:
    struct Services {
        FileChooser* files = nullptr;
        Quorvale::ShellServices* shell = nullptr;
    };

    AccountSkinDialog(Services services, const MinecraftAccountPtr& account, QWidget* parent = nullptr);

    AccountSkinWidget* skinWidget() const { return m_skin; }
    // The public profile page, empty unless the profile id is 32 hexadecimal digits.
    static QUrl profilePageUrl(const QString& profileId);

private:
    void importSkin();
    void resetPreview();
    void accountChanged();

    Services m_services;
    MinecraftAccountPtr m_account;
    AccountSkinWidget* m_skin = nullptr;
};

namespace Quorvale {

// Opens the skin dialog modally without blocking; nothing for a null account.
void showAccountSkinDialog(AccountSkinDialog::Services services, QWidget* parent, const MinecraftAccountPtr& account);

}  // namespace Quorvale
