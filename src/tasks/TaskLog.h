#pragma once

#include <QLoggingCategory>

// Category of every task log line ("launcher.task"); other layers log their task messages here too.
Q_DECLARE_LOGGING_CATEGORY(taskLogC)
