#pragma once

#include <QLoggingCategory>

// Sign-in progress: step names, HTTP status and error codes only.
Q_DECLARE_LOGGING_CATEGORY(authLogC)
// Facts about credentials (received, expiry, rotated); never their values.
Q_DECLARE_LOGGING_CATEGORY(authCredentialsLogC)
