/*
 * Defines the logging categories, so that each can be filtered by its name.
 */
#include "meta/MetaLogging.h"

Q_LOGGING_CATEGORY(authCredentialsLogC, "launcher.auth.credentials", QtWarningMsg)
Q_LOGGING_CATEGORY(instanceProfileLogC, "launcher.instance.profile")
Q_LOGGING_CATEGORY(instanceProfileResolveLogC, "launcher.instance.profile.resolve")
