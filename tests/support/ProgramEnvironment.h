#pragma once

// The environment of a real program run started by a test: a private home and
// XDG folders under `home`, offscreen, no data folder override, and every
// start-up address pointed at a closed local port so nothing reaches the internet.

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

namespace ProgramEnvironment {

// Makes the private runtime folder (0700) the program's single-instance channel needs.
inline bool prepare(const QString& home)
{
    const QString runtime = QDir(home).filePath("runtime");
    return QDir().mkpath(runtime) &&
           QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

inline QProcessEnvironment make(const QString& home)
{
    const QDir dir(home);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", home);
    env.insert("XDG_DATA_HOME", dir.filePath("share"));
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("XDG_CACHE_HOME", dir.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", dir.filePath("runtime"));
    env.remove("QUORVALELAUNCHER_DATA_DIR");
    env.remove("SNAP");
    for (const char* name : { "META", "TRANSLATION_FILES", "NEWS_RSS", "RESOURCE_BASE", "LIBRARY_BASE", "MODRINTH_API", "CURSE_FORGE_API" })
        env.insert(QStringLiteral("QUORVALELAUNCHER_URL_") + name, "http://127.0.0.1:9/");
    return env;
}

}  // namespace ProgramEnvironment
