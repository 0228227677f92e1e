#pragma once

#include "TestFiles.h"

#include <QString>

// Shell scripts that stand in for a java binary. They ignore the probe jar and
// print what the test needs.
namespace FakeJava {

inline QByteArray script(const QByteArray& body)
{
    return "#!/bin/sh\n" + body + "\n";
}

inline QByteArray valid(const QByteArray& version = "17.0.8", const QByteArray& arch = "amd64",
                        const QByteArray& vendor = "Fake Vendor")
{
    return script("printf 'os.arch=" + arch + "\\njava.version=" + version + "\\njava.vendor=" + vendor + "\\n'");
}

// Writes an executable fake at path (parent folders made).
inline bool write(const QString& path, const QByteArray& content)
{
    return TestFiles::write(path, content, 0755);
}

}  // namespace FakeJava
