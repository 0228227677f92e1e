#pragma once

#include "meta/MetaLogging.h"  // authCredentialsLogC: facts about credentials, never their values

#include <QLoggingCategory>

// Sign-in progress: step names, HTTP status and error codes only.
Q_DECLARE_LOGGING_CATEGORY(authLogC)
