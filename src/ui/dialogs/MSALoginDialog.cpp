#include "ui/dialogs/MSALoginDialog.h"

#include "game/auth/MinecraftAccount.h"

MinecraftAccountPtr MSALoginDialog::signInNewAccount(QWidget* parent)
{
    Q_UNUSED(parent);
    return nullptr;
}
