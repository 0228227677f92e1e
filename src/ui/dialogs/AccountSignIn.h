#pragma once

#include "core/Installable.h"
#include "tasks/QObjectPtr.h"

class MinecraftAccount;
class QWidget;

// How a page adds a new Microsoft account. The default runs the sign-in
// window; tests install their own, so no real window opens.
class AccountSignIn : public Installable<AccountSignIn> {
public:
    virtual ~AccountSignIn();

    // The new account, or null when the sign-in was cancelled or failed.
    virtual shared_qobject_ptr<MinecraftAccount> signInNewAccount(QWidget* parent);
};
