#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

class MinecraftInstance;

namespace Quorvale::Studio {

// "options.txt" text as key to value; the later of two equal keys wins.
QMap<QString, QString> parseOptions(const QString& text);

// Appends "• message\n" to text when condition holds.
void appendWarning(QString& text, bool condition, const QString& message);

// The checklist text for a game folder's options and shader packs.
QString optimizationChecklist(const QString& gameDir);
QString optimizationChecklist(MinecraftInstance* instance);

// The "Shader performance" report for a game folder.
QString shaderPerformanceText(const QString& gameDir);

// Merges preset 0 (Balanced), 1 (Competitive) or any other (Extreme) into
// gameDir's options; false with *error on failure, the file left as it was.
bool applyPresetToFolder(const QString& gameDir, int preset, QString* error);

// The keys of the comparison table, in row order.
QStringList presetComparisonKeys();
// Rows of key, Balanced, Competitive, Extreme, each preset applied to an empty
// scratch folder under scratchRoot; absent keys read "Unchanged".
QList<QStringList> presetComparisonRows(const QString& scratchRoot);

}  // namespace Quorvale::Studio
