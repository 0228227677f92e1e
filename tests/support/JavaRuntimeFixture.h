#pragma once

// Java runtimes on the metadata stand-in: an archive runtime whose "bin/java"
// is a script the test gives, and the "net.minecraft.java" version that lists
// it. Header-only; tests that include it link quorvale_game and quorvale_testsupport.

#include "MetaFixture.h"
#include "MetaTree.h"
#include "TestFiles.h"

#include "core/archives/ArchiveWriter.h"
#include "game/steps/AutoInstallJava.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QSysInfo>

namespace JavaRuntimeFixture {

// The runtime platform name of this machine, as the metadata writes it.
inline QString platform()
{
    return AutoInstallJava::runtimePlatform(QSysInfo::currentCpuArchitecture());
}

// A zipped runtime: "bin/java" holding the script, executable, and a "release" file.
inline QByteArray zip(const QString& scratch, const QByteArray& java)
{
    const QString script = scratch + "/runtime-java";
    const QString path = scratch + "/runtime.zip";
    if (!TestFiles::write(script, java, 0755))
        return {};
    VRKZip::ArchiveWriter zip(path);
    if (!zip.open() || !zip.addFile(script, QStringLiteral("bin/java")) || !zip.addFile("release", QByteArray("JAVA_VERSION=\"21\"\n")) || !zip.close())
        return {};
    return TestFiles::read(path);
}

inline QString sha1(const QByteArray& data)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}

// One runtime entry of a Java version file. An empty checksum type leaves the
// type out.
inline QJsonObject runtime(const QUrl& url, const QString& name, const QString& hash, const QString& checksumType = "sha1",
                           const QString& os = platform(), const QString& vendor = "mojang", int major = 21)
{
    QJsonObject checksum{ { "hash", hash } };
    if (!checksumType.isEmpty())
        checksum.insert("type", checksumType);
    return QJsonObject{ { "name", name },
                        { "vendor", vendor },
                        { "downloadType", "archive" },
                        { "packageType", "jre" },
                        { "runtimeOS", os },
                        { "releaseTime", "2025-01-01T00:00:00+00:00" },
                        { "url", url.toString() },
                        { "checksum", checksum },
                        { "version", QJsonObject{ { "major", major } } } };
}

// Serves the archive under "/runtime.zip" and a Java package with one version
// per major, listing the runtimes given for it.
inline void serve(MetaServiceFixture& meta, const QByteArray& archive, const QMap<int, QJsonArray>& runtimesByMajor)
{
    meta.net.server.setResponse("/runtime.zip", TestHttpServer::Response::ok(archive));
    MetaTree tree;
    for (auto it = runtimesByMajor.cbegin(); it != runtimesByMajor.cend(); ++it)
        tree.addVersion(QJsonObject{ { "formatVersion", 1 },
                                     { "uid", "net.minecraft.java" },
                                     { "version", QStringLiteral("java%1").arg(it.key()) },
                                     { "name", "Java" },
                                     { "releaseTime", "2025-01-01T00:00:00+00:00" },
                                     { "type", "release" },
                                     { "runtimes", it.value() } });
    tree.serve(meta.net.server);
}

inline QUrl archiveUrl(MetaServiceFixture& meta)
{
    return meta.net.server.url("/runtime.zip");
}

}  // namespace JavaRuntimeFixture
