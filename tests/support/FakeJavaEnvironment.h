/*
 * Answers the JavaEnvironment queries from public members, so a change a test makes shows in the
 * next call.
 */
#pragma once

#include "javainstall/JavaEnvironment.h"

// Every answer is a plain member the test sets.
struct FakeJavaEnvironment : JavaEnvironment {
    QStringList jars;
    QString dir = QStringLiteral("java");
    // An empty JSON object, so nothing is pinned by default.
    QString pins = QStringLiteral("{}");
    QStringList systemFolders;

    QStringList jarFolders() const override { return jars; }
    QString javaDir() const override { return dir; }
    QString pinnedJavaPaths() const override { return pins; }
    QStringList systemJavaFolders() const override { return systemFolders; }
};
