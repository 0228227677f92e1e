#pragma once

#include <QProcessEnvironment>
#include <QString>

// Helpers around Java runtimes that do not belong to one object.
class JavaUtils {
public:
    JavaUtils() = delete;

    // This program's environment without what would disturb a JVM: our own
    // QUORVALELAUNCHER_* variables, LD_LIBRARY_PATH and the input-method
    // variables. Each removal is logged; LD_PRELOAD is kept.
    static QProcessEnvironment cleanJavaEnvironment();
    // The same cleaning applied to a given environment.
    static QProcessEnvironment cleanJavaEnvironment(QProcessEnvironment environment);

    // Full path of "RuntimeProbe.jar" in the first jar folder that has it, or empty.
    static QString getJavaCheckPath();

    // The pinned Java binary for a major version, or empty. The path is not checked.
    static QString getPinnedJavaPath(unsigned major);
};
