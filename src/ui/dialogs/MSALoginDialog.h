#pragma once

#include "core/tasks/QObjectPtr.h"

class MinecraftAccount;
class QWidget;

using MinecraftAccountPtr = shared_qobject_ptr<MinecraftAccount>;

// The Microsoft sign-in window. Until it is built, every sign-in counts as cancelled.
class MSALoginDialog {
public:
    // Runs the sign-in modally: the new account when it succeeded and the
    // window was accepted, else null.
    static MinecraftAccountPtr signInNewAccount(QWidget* parent);
};
