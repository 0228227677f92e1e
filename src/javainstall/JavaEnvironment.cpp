/*
 * Supplies the defaults for a program that installs no environment of its own: jar folders derived
 * from the executable's location, and constants for the rest.
 */
#include "javainstall/JavaEnvironment.h"

#include "core/FileSystem.h"

#include <QCoreApplication>

JavaEnvironment::~JavaEnvironment() = default;

QStringList JavaEnvironment::jarFolders() const
{
    const QString appDir = QCoreApplication::applicationDirPath();
    return { FS::combinePath(appDir, QStringLiteral("jars")),
             FS::combinePath(appDir, QStringLiteral(".."), QStringLiteral("jars")) };
}

QString JavaEnvironment::javaDir() const
{
    // A relative path; JavaListLoadTask makes it absolute against the working directory.
    return QStringLiteral("java");
}

QString JavaEnvironment::pinnedJavaPaths() const
{
    // An empty JSON object, meaning no pins.
    return QStringLiteral("{}");
}

QStringList JavaEnvironment::systemJavaFolders() const
{
    return { QStringLiteral("/usr/lib/jvm"), QStringLiteral("/usr/lib64/jvm"), QStringLiteral("/usr/lib32/jvm") };
}
