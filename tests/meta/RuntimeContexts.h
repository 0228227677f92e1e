#pragma once

// The machines the metadata tests resolve rules and natives for.

#include "meta/RuntimeContext.h"

#include <QString>

// Linux with a Java of the given bitness on the given CPU.
inline RuntimeContext linuxWith(const QString& arch, const QString& bits = QStringLiteral("64"))
{
    RuntimeContext context;
    context.javaArchitecture = bits;
    context.javaRealArchitecture = arch;
    return context;
}

// The usual case: 64-bit Java on x86-64 Linux.
inline RuntimeContext linux64()
{
    return linuxWith(QStringLiteral("amd64"));
}
