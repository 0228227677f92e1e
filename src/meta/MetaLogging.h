#pragma once

#include <QLoggingCategory>

// Credential messages of the accounts code; warnings and above by default.
Q_DECLARE_LOGGING_CATEGORY(authCredentialsLogC)
// How an instance's launch profile is built and how its components resolve.
Q_DECLARE_LOGGING_CATEGORY(instanceProfileLogC)
Q_DECLARE_LOGGING_CATEGORY(instanceProfileResolveLogC)
