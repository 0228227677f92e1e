/*
 * Merges a fixed set of key:value pairs into options.txt under the game root. The existing file is
 * read whole, lines whose key belongs to the preset are rewritten in place, keys not found are
 * appended, and the result is saved in one go. Other lines keep their text and order, and a
 * missing file simply yields one holding the preset alone.
 */
#include "tools/GraphicsPresets.h"

#include "core/AtomicSave.h"

#include <QFile>
#include <QMap>
#include <QStringList>

namespace Quorvale {

namespace {

QMap<QString, QString> presetValues(int preset)
{
    if (preset == 0)
        return {
            { "renderDistance", "12" }, { "simulationDistance", "8" }, { "particles", "1" },
            { "biomeBlendRadius", "2" }, { "entityDistanceScaling", "0.75" },
        };
    QMap<QString, QString> values{
        { "renderDistance", "8" }, { "simulationDistance", "5" }, { "particles", "2" },
        { "biomeBlendRadius", "0" }, { "entityDistanceScaling", "0.5" }, { "graphicsMode", "fast" },
        { "cloudStatus", "false" }, { "enableVsync", "false" },
    };
    // Extreme builds on Competitive: insert replaces renderDistance "8" with "5" and adds two
    // keys, while the other seven values stay as they are.
    if (preset != 1) {
        values.insert("renderDistance", "5");
        values.insert("mipmapLevels", "0");
        values.insert("maxFps", "260");
    }
    return values;
}

// Returns false so a failing step can report and leave in one statement; error may be null.
bool fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
    return false;
}

}  // namespace

bool applyGraphicsPreset(const QString& gameRoot, int preset, QString* error)
{
    const QString path = gameRoot + QStringLiteral("/options.txt");
    QStringList lines;
    if (QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return fail(error, file.errorString());
        lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        file.close();
        const QString backup = path + QStringLiteral(".quorvale-backup");
        // An existing backup is never overwritten, so applying a second preset keeps the first
        // copy.
        if (!QFile::exists(backup) && !QFile::copy(path, backup))
            return fail(error, QStringLiteral("Could not create an options backup"));
    }

    QMap<QString, QString> values = presetValues(preset);
    for (QString& line : lines) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (line.isEmpty() || colon < 0)
            continue;
        const QString key = line.left(colon);
        const auto found = values.constFind(key);
        if (found == values.constEnd())
            continue;
        line = key + QLatin1Char(':') + found.value();
        // What remains in values after the loop is exactly the keys the file lacked, which are
        // appended below.
        values.remove(key);
    }
    for (auto it = values.constBegin(); it != values.constEnd(); ++it)
        lines.append(it.key() + QLatin1Char(':') + it.value());

    const QByteArray bytes = lines.join(QLatin1Char('\n')).toUtf8();
    if (const auto saved = FS::saveFile(path, bytes); !saved)
        return fail(error, saved.error());
    return true;
}

}  // namespace Quorvale
