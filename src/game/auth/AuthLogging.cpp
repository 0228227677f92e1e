/*
 * Defines the two sign-in logging categories, which can be filtered separately.
 */
#include "game/auth/AuthLogging.h"

Q_LOGGING_CATEGORY(authLogC, "launcher.auth")
Q_LOGGING_CATEGORY(authCredentialsLogC, "launcher.auth.credentials")
