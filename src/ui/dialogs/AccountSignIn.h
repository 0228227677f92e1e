#pragma once

#include "core/Installable.h"
#include "tasks/QObjectPtr.h"

#include <functional>

class MinecraftAccount;
class QObject;
class QWidget;

// How a page adds a new Microsoft account. The default runs the sign-in
// window; tests install their own, so no real window opens.
class AccountSignIn : public Installable<AccountSignIn> {
public:
    virtual ~AccountSignIn();

    // Opens the sign-in and returns at once; answer gets the new account, or
    // null when the sign-in was cancelled or failed. Never once context is gone.
    virtual void signInNewAccount(QWidget* parent, QObject* context,
                                  std::function<void(shared_qobject_ptr<MinecraftAccount>)> answer);
};
