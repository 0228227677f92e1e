#include "net/NetLogging.h"

// The request categories write lines for every request, thousands in one
// job: their debug lines are off unless a logging rule turns them on
// ("launcher.task.net.download.debug=true" in qtlogging.ini).
Q_LOGGING_CATEGORY(taskNetLogC, "launcher.task.net", QtInfoMsg)
Q_LOGGING_CATEGORY(taskDownloadLogC, "launcher.task.net.download", QtInfoMsg)
Q_LOGGING_CATEGORY(taskUploadLogC, "launcher.task.net.upload", QtInfoMsg)
Q_LOGGING_CATEGORY(taskMetaCacheLogC, "launcher.task.net.metacache")
Q_LOGGING_CATEGORY(taskHttpMetaCacheLogC, "launcher.task.net.metacache.http")
Q_LOGGING_CATEGORY(taskMCSkinsLogC, "launcher.task.minecraft.skins")
