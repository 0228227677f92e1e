/*
 * Finds, halves, disables and enables the jars of a game's mods folder by renaming them. The list
 * helpers work on names alone: one test round disables what halfToDisable picks, and
 * narrowedCandidates then keeps one side of that split for the next round. disableMods and
 * applyCollection do the renaming on disk.
 */
#include "studio/ModIsolation.h"

#include "studio/StudioKit.h"

#include <QDir>
#include <QFile>

namespace Quorvale::Studio {

QStringList modJarNames(const QString& gameRoot)
{
    return QDir(gameRoot + QStringLiteral("/mods")).entryList({ QStringLiteral("*.jar") }, QDir::Files, QDir::Name);
}

QStringList halfToDisable(const QStringList& candidates)
{
    if (candidates.isEmpty())
        return {};
    // Five candidates give 2 and one gives max(1, 0) = 1, so a non-empty list never yields an
    // empty half.
    return candidates.mid(0, std::max<qsizetype>(1, candidates.size() / 2));
}

QStringList narrowedCandidates(const QStringList& candidates, const QStringList& disabled, bool keepDisabled)
{
    QStringList kept;
    // With a, b, c as candidates and a disabled, true keeps a and false keeps b, c.
    for (const QString& candidate : candidates)
        if (disabled.contains(candidate) == keepDisabled)
            kept.append(candidate);
    return kept;
}

QString disableMods(const QString& gameRoot, const QStringList& names)
{
    const QString mods = gameRoot + QStringLiteral("/mods/");
    for (const QString& name : names) {
        // Renames done before a failing name are not undone.
        if (!isPlainFileName(name) || !QFile::rename(mods + name, mods + name + QStringLiteral(".disabled")))
            return name;
    }
    return {};
}

QString applyCollection(const QString& gameRoot, const QStringList& wanted)
{
    const QDir mods(gameRoot + QStringLiteral("/mods"));
    const QStringList files = mods.entryList({ QStringLiteral("*.jar"), QStringLiteral("*.jar.disabled") }, QDir::Files,
                                             QDir::Name | QDir::IgnoreCase);
    QString warnings;
    for (const QString& file : files) {
        // Nine characters is the length of ".disabled", so "a.jar.disabled" has the base "a.jar".
        const QString base = file.endsWith(QLatin1String(".disabled")) ? file.chopped(9) : file;
        const QString target = wanted.contains(base) ? base : base + QStringLiteral(".disabled");
        if (target == file)
            continue;
        // QFile::rename never replaces an existing target, so a twin stays as it is.
        if (!QFile::rename(mods.filePath(file), mods.filePath(target)))
            warnings += QStringLiteral("Cannot rename ") + file + QLatin1Char('\n');
    }
    return warnings;
}

}  // namespace Quorvale::Studio
