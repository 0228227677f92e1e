#pragma once

#include "core/Installable.h"

#include <QString>
#include <QStringList>

// What Java management needs of the running program: the folders that may hold
// the program's jars, the folder of downloaded runtimes (setting "JavaDir"), the
// pinned Java paths (setting "PinnedJavaPaths") and the system folders where
// distributions install their JDKs. The application installs its own at
// start-up; tests install fakes. The defaults suit a program without settings.
class JavaEnvironment : public Installable<JavaEnvironment> {
public:
    virtual ~JavaEnvironment();

    // Searched in order for the program's jars.
    virtual QStringList jarFolders() const;
    // Where downloaded runtimes live, one subfolder each.
    virtual QString javaDir() const;
    // JSON object text mapping a major version to a Java binary.
    virtual QString pinnedJavaPaths() const;
    // Folders whose subfolders are JDK homes (/usr/lib/jvm and the like).
    virtual QStringList systemJavaFolders() const;
};
