/*
 * Defines the logging category under which task messages can be filtered.
 */
#include "tasks/TaskLog.h"

Q_LOGGING_CATEGORY(taskLogC, "launcher.task")
