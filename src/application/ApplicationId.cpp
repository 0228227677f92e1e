/*
 * Derives names that start with "zq" from a data folder and version, a given string, or the
 * program file and user.
 */
#include "application/ApplicationId.h"

#include <QByteArrayView>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QRegularExpression>

#include <unistd.h>

ApplicationId ApplicationId::forDataFolder(const QString& dataPath, const QString& version)
{
    const QByteArray digest =
        QCryptographicHash::hash((dataPath + QLatin1Char('-') + version).toUtf8(), QCryptographicHash::Sha1);
    return ApplicationId(QStringLiteral("zq") + QString::fromLatin1(digest.toHex().left(12)));
}

ApplicationId ApplicationId::withPrefix(const QString& customId)
{
    return ApplicationId(QStringLiteral("zq") + customId);
}

ApplicationId ApplicationId::forProgramFile()
{
    const QString program = QCoreApplication::applicationFilePath();
    // The text after the last slash, cut to letters and then to six of them:
    // "/usr/bin/block-game2" gives "block-game2", "blockgame", "blockg".
    QString prefix = program.section(QLatin1Char('/'), -1);
    static const QRegularExpression notLetters(QStringLiteral("[^a-zA-Z]"));
    prefix.remove(notLetters);
    prefix.truncate(6);
    // The checksum covers the whole path, so equally named programs in different folders usually
    // get different names. The user id follows in hex, 1000 as "3e8".
    const QByteArray bytes = program.toUtf8();
    const quint16 crc = qChecksum(QByteArrayView(bytes), Qt::ChecksumIso3309);
    return ApplicationId(QStringLiteral("zq%1-%2-%3")
                             .arg(prefix, QString::number(crc, 16), QString::number(qulonglong(::getuid()), 16)));
}
