#pragma once

// The environment of a real program run started by a test: a private home and
// XDG folders under `home`, offscreen, no data folder override, and every
// start-up address pointed at a closed local port so nothing reaches the internet.

#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QMap>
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

// The settings a first start asks for, already answered, so no setup wizard
// opens (it would wait for input nobody gives): the language, themes that are
// built in, this machine as the one Java was last checked on, and the
// automatic Java question as asked.
inline QMap<QString, QString> firstRunAnswers()
{
    return { { "Language", "en_US" },
             { "ApplicationTheme", "dark" },
             { "IconTheme", "dx_blue" },
             { "LastHostname", QHostInfo::localHostName() },
             { "UserAskedAboutAutomaticJavaDownload", "true" } };
}

// Adds the first-run answers to the data folder's settings file (made when
// missing), each key the file does not already hold. For a file of plain
// "key=value" lines, the form tests write by hand.
inline bool seedSettings(const QString& dataDir)
{
    const QString path = QDir(dataDir).filePath("quorvale-launcher.cfg");
    if (!QDir().mkpath(dataDir))
        return false;
    QFile file(path);
    QByteArray text;
    if (file.exists()) {
        if (!file.open(QIODevice::ReadOnly))
            return false;
        text = file.readAll();
        file.close();
    }
    if (!text.isEmpty() && !text.endsWith('\n'))
        text += '\n';
    const QMap<QString, QString> answers = firstRunAnswers();
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        const QByteArray key = it.key().toUtf8() + '=';
        if (!text.startsWith(key) && !text.contains('\n' + key))
            text += key + it.value().toUtf8() + '\n';
    }
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

}  // namespace ProgramEnvironment
