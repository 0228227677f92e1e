#pragma once

#include <QString>

// The Java runtime and system that library rules and native classifiers are
// matched against. Every instance embeds one.
struct RuntimeContext {
    QString javaArchitecture;     // "32" or "64"
    QString javaRealArchitecture; // as the runtime reports it, e.g. "amd64"
    QString system = QStringLiteral("linux");

    // system + "-" + the mapped architecture, e.g. "linux-x86_64".
    QString classifier() const;
};

// Java's architecture names translated to the ones library metadata uses.
QString mappedArchitecture(const QString& realArchitecture);
QString platformClassifier(const RuntimeContext& context);
// On x86 systems the bare system name matches as well as the classifier.
bool isLegacyArchitecture(const RuntimeContext& context);
