/*
 * Defines the logging category javaLogC, whose messages filter rules address as launcher.java.
 */
#include "javainstall/JavaLogging.h"

Q_LOGGING_CATEGORY(javaLogC, "launcher.java")
