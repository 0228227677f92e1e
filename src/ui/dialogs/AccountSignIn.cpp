#include "ui/dialogs/AccountSignIn.h"

#include "auth/AuthEnvironment.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "ui/dialogs/MSALoginDialog.h"

AccountSignIn::~AccountSignIn() = default;

shared_qobject_ptr<MinecraftAccount> AccountSignIn::signInNewAccount(QWidget* parent)
{
    return MSALoginDialog::signInNewAccount({ LaunchServices::get(), AuthEnvironment::get() }, parent);
}
