/*
 * Builds the platform names that rules are matched against, passing the runtime's reported
 * architecture through one mapping so that spellings such as "i386" and "i686" compare equal.
 */
#include "meta/RuntimeContext.h"

QString mappedArchitecture(const QString& realArchitecture)
{
    if (realArchitecture == u"amd64")
        return QStringLiteral("x86_64");
    if (realArchitecture == u"i386" || realArchitecture == u"i686")
        return QStringLiteral("x86");
    if (realArchitecture == u"aarch64")
        return QStringLiteral("arm64");
    if (realArchitecture == u"arm" || realArchitecture == u"armhf")
        return QStringLiteral("arm32");
    // Unknown names pass through unchanged, so they still form a classifier.
    return realArchitecture;
}

QString RuntimeContext::classifier() const
{
    return system + u'-' + mappedArchitecture(javaRealArchitecture);
}

QString platformClassifier(const RuntimeContext& context)
{
    return context.classifier();
}

bool isLegacyArchitecture(const RuntimeContext& context)
{
    // Tests the mapped name, so "amd64" counts as x86 too.
    const QString arch = mappedArchitecture(context.javaRealArchitecture);
    return arch == u"x86_64" || arch == u"x86";
}
