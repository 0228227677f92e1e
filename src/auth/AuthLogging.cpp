#include "auth/AuthLogging.h"

Q_LOGGING_CATEGORY(authLogC, "launcher.auth")
