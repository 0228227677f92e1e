#pragma once

#include <QString>
#include <QStringList>

namespace Quorvale::Studio {

// The "*.jar" files of gameRoot + "/mods", files only, sorted by name;
// disabled copies (".jar.disabled") are not listed.
QStringList modJarNames(const QString& gameRoot);

// The candidates a wizard's test copy disables: the first max(1, n / 2), none of none.
QStringList halfToDisable(const QStringList& candidates);

// The candidates, in order, whose presence in disabled equals keepDisabled.
QStringList narrowedCandidates(const QStringList& candidates, const QStringList& disabled, bool keepDisabled);

// Renames each name in gameRoot + "/mods" to its ".disabled" form, in order.
// Stops at the first name that is not a plain file name or cannot be renamed
// and gives that name; empty when every rename succeeded.
QString disableMods(const QString& gameRoot, const QStringList& names);

// Switches the mods folder to a collection: each "*.jar" or "*.jar.disabled"
// file (letter case ignored, name order ignoring case) becomes enabled when its
// enabled name is wanted, else disabled. One "Cannot rename <file>" line per
// rename that failed; the others still happen.
QString applyCollection(const QString& gameRoot, const QStringList& wanted);

}  // namespace Quorvale::Studio
