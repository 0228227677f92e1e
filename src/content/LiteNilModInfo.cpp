/*
 * Fills ModDetails for LiteLoader mods from JSON and for NilLoader mods from CSS-like text.
 * processLitemod fetches its entry from the archive and stores the result in the Mod, while
 * readNilModInfo works on text and a path supplied by the caller. Missing fields are not errors in
 * either reader.
 */
#include "content/ModUtils.h"

#include "content/ContentArchive.h"
#include "content/Mod.h"
#include "core/Json.h"
#include "libraries/stylesheet/MiniCssParser.h"

#include <QJsonObject>

namespace ModUtils {

// False means only that the entry could not be read. Contents that do not parse still give true,
// with details that hold little more than the loader. The processing level is ignored.
bool processLitemod(Mod& mod, ProcessingLevel)
{
    auto contents = ContentArchive::readFile(mod.fileinfo().filePath(), QStringLiteral("litemod.json"));
    if (!contents)
        return false;
    mod.setDetails(readLiteModInfo(*contents));
    return true;
}

ModDetails readLiteModInfo(const QByteArray& contents)
{
    const QJsonObject root =
        parseJsonDocument(contents, QStringLiteral("Document")).value_or(QJsonDocument()).object();
    ModDetails details;
    details.loader = ModPlatform::LiteLoader;
    if (root.contains(QLatin1String("name"))) {
        details.name = root.value(QLatin1String("name")).toString();
        // The name doubles as the mod id, as no separate id is read.
        details.modId = details.name;
    }
    if (root.contains(QLatin1String("version")))
        details.version = root.value(QLatin1String("version")).toString();
    else
        details.version = root.value(QLatin1String("revision")).toString();
    details.gameVersion = root.value(QLatin1String("mcversion")).toString();
    const QString author = root.value(QLatin1String("author")).toString();
    if (!author.isEmpty())
        details.authors.append(author);
    details.description = root.value(QLatin1String("description")).toString();
    details.homeUrl = root.value(QLatin1String("url")).toString();
    return details;
}

ModDetails readNilModInfo(const QByteArray& contents, const QString& entryPath)
{
    ModDetails details;
    const MiniCssParser css(QString::fromUtf8(contents));
    if (auto name = css.get(QStringLiteral("@nilmod.name")))
        details.name = *name;
    if (auto description = css.get(QStringLiteral("@nilmod.description")))
        details.description = *description;
    if (auto authors = css.get(QStringLiteral("@nilmod.authors")))
        details.authors.append(*authors);
    // A missing version shows as "?", whereas a missing name or description is left at its
    // default.
    details.version = css.get(QStringLiteral("@nilmod.version")).value_or(QStringLiteral("?"));
    // The id comes from the entry's path: "mymod.nilmod.css" gives "mymod". remove() edits in
    // place, hence the copy of the const argument.
    details.modId = QString(entryPath).remove(QStringLiteral(".nilmod.css"));
    return details;
}

}  // namespace ModUtils
