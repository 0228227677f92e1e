/*
 * Holds the studio's list of tools, searches it and formats its rows. The list is the single
 * source: the search filters a fresh copy and keeps its order, and the row text uses only the
 * entry it is given. A new or renamed tool therefore needs a change in the list alone for both to
 * follow. The ids are also how comments elsewhere in the studio name the tools, such as 31 for the
 * world manager and 45 for covers, so an id should stay with its tool.
 */
#include "studio/ToolCatalogue.h"

namespace Quorvale::Studio {

// Nothing sorts or checks the entries: their written order is the order callers get, and ids must
// be kept unique and ascending by hand. Each row fills id, name and category by position, so
// reordering the fields of ToolEntry would break it.
QList<ToolEntry> toolCatalogue()
{
    // Each category is spelled once and shared by its rows, so entries of one group carry
    // identical text. These strings aren't passed through translation, so a search matches the
    // English wording whatever the language.
    const QString mods = QStringLiteral("Mods");
    const QString performance = QStringLiteral("Performance");
    const QString library = QStringLiteral("Library");
    const QString media = QStringLiteral("Worlds & media");
    const QString servers = QStringLiteral("Servers");
    const QString personalization = QStringLiteral("Personalization");
    return {
        { 1, QStringLiteral("Mod conflict scanner"), mods },
        { 2, QStringLiteral("Missing dependency fixer"), mods },
        { 3, QStringLiteral("Duplicate mod detector"), mods },
        { 4, QStringLiteral("Broken JAR checker"), mods },
        { 5, QStringLiteral("Mod change history"), mods },
        { 6, QStringLiteral("Mod update rollback"), mods },
        { 7, QStringLiteral("Safe launch copy"), mods },
        { 8, QStringLiteral("Mod isolation wizard"), mods },
        { 9, QStringLiteral("Mod collections"), mods },
        { 10, QStringLiteral("Mod notes"), mods },
        { 11, QStringLiteral("Optimization checklist"), performance },
        { 12, QStringLiteral("RAM usage dashboard"), performance },
        { 13, QStringLiteral("Hardware overview"), performance },
        { 14, QStringLiteral("Java health check"), performance },
        { 15, QStringLiteral("JVM argument checker"), performance },
        { 16, QStringLiteral("Memory allocation suggestions"), performance },
        { 17, QStringLiteral("Shader performance warnings"), performance },
        { 18, QStringLiteral("Preset comparison"), performance },
        { 19, QStringLiteral("Performance session notes"), performance },
        { 20, QStringLiteral("Benchmark comparison charts"), performance },
        { 21, QStringLiteral("Instance search and tags"), library },
        { 22, QStringLiteral("Favorite instances"), library },
        { 23, QStringLiteral("Instance folders"), library },
        { 24, QStringLiteral("Instance duplication wizard"), library },
        { 25, QStringLiteral("Portable instance export"), library },
        { 26, QStringLiteral("Storage usage breakdown"), library },
        { 27, QStringLiteral("Safe cache cleanup"), library },
        { 28, QStringLiteral("Instance repair"), library },
        { 29, QStringLiteral("Instance health report"), library },
        { 30, QStringLiteral("Launch history"), library },
        { 31, QStringLiteral("World manager"), media },
        { 32, QStringLiteral("World thumbnails"), media },
        { 33, QStringLiteral("World launch shortcuts"), media },
        { 34, QStringLiteral("Screenshot gallery"), media },
        { 35, QStringLiteral("Screenshot privacy editor"), media },
        { 36, QStringLiteral("Server groups"), servers },
        { 37, QStringLiteral("Server availability alerts"), servers },
        { 38, QStringLiteral("Server launch profiles"), servers },
        { 39, QStringLiteral("Server clipboard detection"), servers },
        { 40, QStringLiteral("Quick Join search"), servers },
        { 41, QStringLiteral("Skin pose controls"), personalization },
        { 42, QStringLiteral("Skin lighting controls"), personalization },
        { 43, QStringLiteral("Skin comparison"), personalization },
        { 44, QStringLiteral("Skin favorites library"), personalization },
        { 45, QStringLiteral("Custom instance covers"), personalization },
        { 46, QStringLiteral("Command palette"), personalization },
        { 47, QStringLiteral("Customizable navigation menu"), personalization },
        { 48, QStringLiteral("Accessibility settings"), personalization },
        { 49, QStringLiteral("Notification controls"), personalization },
        { 50, QStringLiteral("Redacted support bundle"), personalization },
    };
}

QList<ToolEntry> matchingTools(const QString& text)
{
    QList<ToolEntry> matches;
    for (const ToolEntry& entry : toolCatalogue()) {
        // The text is looked for as one piece, not word by word, and may run across the space into
        // the category: "history mods" finds tool 5, while "check java" finds nothing. An empty
        // text is contained in every string, so it keeps the whole list.
        if ((entry.name + QLatin1Char(' ') + entry.category).contains(text, Qt::CaseInsensitive))
            matches.append(entry);
    }
    return matches;
}

QString toolRowText(const ToolEntry& entry)
{
    // The id is padded to two digits, so 7 becomes "07" and 50 stays as it is. Name and category
    // go in through one call, which replaces both places in a single pass; a percent sign followed
    // by a digit in a name is then not taken for a placeholder.
    return QStringLiteral("%1  %2  \u00B7  %3").arg(entry.id, 2, 10, QLatin1Char('0')).arg(entry.name, entry.category);
}

}  // namespace Quorvale::Studio
