/*
 * Builds temporary names beside a target and reads the target's name back out of them. Both
 * directions rest on the same mark, length and character set, so a change to the alphabet must
 * also reach isRandomChar.
 */
#include "core/TemporaryName.h"

#include <QRandomGenerator>

namespace FS {

namespace {

bool isRandomChar(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

}  // namespace

QString temporaryPathFor(const QString& targetPath)
{
    static constexpr char alphabet[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString path = targetPath + kTemporaryMark;
    path.reserve(path.size() + kTemporaryRandomLength);
    for (qsizetype i = 0; i < kTemporaryRandomLength; ++i)
        path += QLatin1Char(alphabet[QRandomGenerator::global()->bounded(int(sizeof(alphabet) - 1))]);
    return path;
}

QString targetOfTemporary(QStringView fileName)
{
    // "a.txt" with its 23 extra characters is 28 long, so markAt is 5; below 1 no target name
    // would be left.
    const qsizetype markAt = fileName.size() - kTemporaryNameExtra;
    if (markAt < 1 || !fileName.sliced(markAt).startsWith(kTemporaryMark))
        return {};
    for (const QChar c : fileName.sliced(markAt + kTemporaryMark.size())) {
        if (!isRandomChar(c.unicode()))
            return {};
    }
    return fileName.first(markAt).toString();
}

}  // namespace FS
