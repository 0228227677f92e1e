/*
 * Defines the logging category javaLogC, filtered under the name "launcher.java".
 */
#include "java/install/JavaLogging.h"

Q_LOGGING_CATEGORY(javaLogC, "launcher.java")
