/*
 * Reads a game folder's options and shader packs and turns them into advice texts, and tabulates
 * what the graphics presets would change. The options text passes through parseOptions into a map,
 * which the checklist tests against fixed limits. The comparison applies the presets to scratch
 * folders and reads the results back the same way, so it shows what the real merge writes.
 */
#include "studio/OptimisationAdvice.h"

#include "game/MinecraftInstance.h"
#include "studio/StudioKit.h"
#include "tools/GraphicsPresets.h"

#include <QCoreApplication>
#include <QDir>

namespace Quorvale::Studio {

namespace {

// Free functions have no tr of their own; this one gives the texts here a common translation
// context.
QString tr(const char* text)
{
    return QCoreApplication::translate("Quorvale::Studio", text);
}

QStringList shaderArchives(const QString& gameDir)
{
    // Name filters of QDir ignore case, so ".ZIP" counts too.
    return QDir(gameDir + QStringLiteral("/shaderpacks"))
        .entryList({ QStringLiteral("*.zip") }, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

}  // namespace

QMap<QString, QString> parseOptions(const QString& text)
{
    QMap<QString, QString> options;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // Splits at the first colon, so "a:b:c" gives key "a" and value "b:c". Lines without a
        // colon, or starting with one, are dropped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon >= 1)
            options.insert(line.left(colon), line.mid(colon + 1));
    }
    return options;
}

void appendWarning(QString& text, bool condition, const QString& message)
{
    if (condition)
        text += QStringLiteral("• ") + message + QLatin1Char('\n');
}

QString optimizationChecklist(const QString& gameDir)
{
    const QMap<QString, QString> options = parseOptions(readTail(gameDir + QStringLiteral("/options.txt"), 524288, gameDir));
    // A missing key or a value that is no whole number reads as 0, which stays under the limits
    // below and raises no warning.
    const auto number = [&](const char* key) { return options.value(QLatin1String(key)).toInt(); };
    QString text;
    appendWarning(text, number("renderDistance") > 12,
                  tr("Render distance is above 12 chunks; reducing it may reduce CPU/GPU work."));
    appendWarning(text, number("simulationDistance") > 8, tr("Simulation distance is above 8 chunks."));
    appendWarning(text, options.value(QStringLiteral("enableVsync")) == QLatin1String("true"),
                  tr("VSync is enabled. Consider latency and tearing before changing it."));
    // Compared as text, because number() would also give 0 for a missing key and warn without
    // cause.
    appendWarning(text, options.value(QStringLiteral("particles")) == QLatin1String("0"), tr("All particles are enabled."));
    // Exactly 260 or anything above 300 warns; 280 does not.
    appendWarning(text, options.value(QStringLiteral("maxFps")) == QLatin1String("260") || number("maxFps") > 300,
                  tr("A high frame cap can increase power use and heat."));
    appendWarning(text, !shaderArchives(gameDir).isEmpty(),
                  tr("Shader packs are installed. Their GPU cost depends on the selected pack and effects."));
    // Has to come before the closing sentence is added, since from then on the text is never
    // empty.
    if (text.isEmpty())
        text = tr("No checklist warnings for the settings inspected.\n");
    text += tr("\nUse a repeatable measured scene to compare changes; these checks are not FPS predictions.");
    return text;
}

QString optimizationChecklist(MinecraftInstance* instance)
{
    return optimizationChecklist(instance->gameRoot());
}

QString shaderPerformanceText(const QString& gameDir)
{
    const QStringList archives = shaderArchives(gameDir);
    // The count fills %1 first. The names and settings then go in with a single arg call, so a
    // "%3" inside a file name is not taken for a place marker.
    return tr(
               "Installed shader archives: %1\n%2\n\nIris settings:\n%3\n\nDynamic shadows, volumetric lighting, reflections and high shadow resolution can increase GPU work. Compare a measured capture with shaders enabled and disabled in the same scene. A ZIP filename cannot establish performance or compatibility.")
        .arg(archives.size())
        .arg(archives.join(QLatin1Char('\n')), readTail(gameDir + QStringLiteral("/config/iris.properties"), 12000, gameDir));
}

bool applyPresetToFolder(const QString& gameDir, int preset, QString* error)
{
    // One merge for the studio and the shell's preset buttons.
    return Quorvale::applyGraphicsPreset(gameDir, preset, error);
}

QStringList presetComparisonKeys()
{
    return { QStringLiteral("renderDistance"),        QStringLiteral("simulationDistance"), QStringLiteral("particles"),
             QStringLiteral("biomeBlendRadius"),      QStringLiteral("entityDistanceScaling"),
             QStringLiteral("graphicsMode"),          QStringLiteral("cloudStatus"),        QStringLiteral("enableVsync"),
             QStringLiteral("mipmapLevels"),          QStringLiteral("maxFps") };
}

QList<QStringList> presetComparisonRows(const QString& scratchRoot)
{
    QList<QMap<QString, QString>> applied;
    // Gives presets 0, 1 and 2 a folder each, named by number, so that one preset's options do not
    // mix with another's.
    for (int preset = 0; preset < 3; ++preset) {
        const QString folder = scratchRoot + QLatin1Char('/') + QString::number(preset);
        QMap<QString, QString> values;
        if (QDir().mkpath(folder) && applyPresetToFolder(folder, preset, nullptr))
            values = parseOptions(readTail(folder + QStringLiteral("/options.txt"), 524288, folder));
        // Appended even when the folder or the merge failed: the empty map keeps the later presets
        // in their columns, and its cells read "Unchanged".
        applied.append(values);
    }
    QList<QStringList> rows;
    // Builds one row per key with the key itself first, so a row has four cells.
    for (const QString& key : presetComparisonKeys()) {
        QStringList row{ key };
        for (const auto& values : applied)
            row << values.value(key, tr("Unchanged"));
        rows.append(row);
    }
    return rows;
}

}  // namespace Quorvale::Studio
