/*
 * Runs the default sign-in by passing the request to MSALoginDialog with the launch and auth
 * services, which are looked up at the time of each call.
 */
#include "ui/dialogs/AccountSignIn.h"

#include "auth/AuthEnvironment.h"
#include "auth/MinecraftAccount.h"
#include "game/controller/LaunchServices.h"
#include "ui/dialogs/MSALoginDialog.h"

AccountSignIn::~AccountSignIn() = default;

void AccountSignIn::signInNewAccount(QWidget* parent, QObject* context,
                                     std::function<void(shared_qobject_ptr<MinecraftAccount>)> answer)
{
    MSALoginDialog::signInNewAccount({ LaunchServices::get(), AuthEnvironment::get() }, parent, context, std::move(answer));
}
