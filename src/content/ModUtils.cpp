#include "content/ModUtils.h"

#include "content/ContentArchive.h"
#include "content/Mod.h"

#include <QDebug>
#include <QImage>
#include <QPixmap>
#include <QSet>

#include <cstring>

namespace ModUtils {

namespace {

const QString kJarVersionPlaceholder = QStringLiteral("${file.jarVersion}");

// The "Implementation-Version" of a manifest; "NONE" when it names none usable.
// Scanned line by line in place: a manifest can be large and only one line counts.
QString manifestVersion(const QByteArray& manifest)
{
    static constexpr QByteArrayView key("Implementation-Version: ");
    QString version;
    const qsizetype size = manifest.size();
    qsizetype start = 0;
    while (start < size) {
        qsizetype end = start;
        while (end < size && manifest.at(end) != '\n' && manifest.at(end) != '\r')
            ++end;
        const QByteArrayView line(manifest.constData() + start, end - start);
        if (line.size() >= key.size() && qstrnicmp(line.data(), key.size(), key.data(), key.size()) == 0) {
            version = QString::fromUtf8(line).remove(QLatin1String(key.data(), key.size()), Qt::CaseInsensitive);
            break;
        }
        start = end + 1;
    }
    if (version.isEmpty() || version.contains(QLatin1String("task ':jar' property 'archiveVersion'")))
        version = QStringLiteral("NONE");
    return version;
}

// Asked of every entry of a jar, so compared in place rather than through a library call.
bool isNilStyleSheet(QByteArrayView name)
{
    static constexpr char suffix[] = ".nilmod.css";
    constexpr qsizetype length = sizeof(suffix) - 1;
    return name.size() >= length && std::memcmp(name.data() + name.size() - length, suffix, length) == 0;
}

}  // namespace

bool process(Mod& mod, ProcessingLevel level)
{
    switch (mod.type()) {
    case ResourceLayout::ZIPFILE:
        return processZIP(mod, level);
    case ResourceLayout::LITEMOD:
        return processLitemod(mod, ProcessingLevel::Full);
    default:
        qWarning() << "Invalid type" << mod.type() << "for mod parse task!";
        return false;
    }
}

// Entries are compared by their stored bytes, letter case counting, so only
// top-level metadata counts. The metadata file that ends the walk wins:
// "mcmod.info", "quilt.mod.json", "fabric.mod.json" and
// "forgeversion.properties" end it at once; a mods.toml ends it unless its
// version still waits for the manifest. A Nil marker met on the way makes the
// Nil style sheet the mod's details, when one was read.
bool processZIP(Mod& mod, ProcessingLevel)
{
    ModDetails details;
    bool modsTomlSeen = false;
    QString jarVersion;
    bool metadataFound = false;
    bool isNilMod = false;
    QByteArray styleSheet;
    QString styleSheetPath;

    // Names of the metadata entries read so far: a repeated record is passed over.
    QSet<QByteArray> readNames;
    auto firstOfName = [&readNames](QByteArrayView name) {
        const qsizetype before = readNames.size();
        readNames.insert(name.toByteArray());
        return readNames.size() != before;
    };

    auto visit = [&](ContentArchive::Entry& entry) -> std::expected<bool, QString> {
        const QByteArrayView name = entry.rawName();
        const bool styleSheetName = isNilStyleSheet(name);
        const bool metadataName = name == QByteArrayView("META-INF/neoforge.mods.toml")
            || name == QByteArrayView("META-INF/mods.toml") || name == QByteArrayView("META-INF/MANIFEST.MF")
            || styleSheetName;
        if (metadataName && !firstOfName(name)) {
            if (auto skipped = entry.skip(); !skipped)
                return std::unexpected(skipped.error());
            return false;
        }
        auto readInto = [&](ModDetails (*reader)(const QByteArray&)) -> std::expected<bool, QString> {
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            details = reader(*data);
            metadataFound = true;
            return true;
        };

        const bool neoForge = name == QByteArrayView("META-INF/neoforge.mods.toml");
        if (neoForge || name == QByteArrayView("META-INF/mods.toml")) {
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            details = readModsToml(*data);
            if (neoForge)
                details.loader = ModPlatform::NeoForge;
            metadataFound = true;
            if (details.version == kJarVersionPlaceholder && !jarVersion.isEmpty())
                details.version = jarVersion;
            modsTomlSeen = true;
            return details.version != kJarVersionPlaceholder;
        }
        if (name == QByteArrayView("META-INF/MANIFEST.MF")) {
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            jarVersion = manifestVersion(*data);
            if (modsTomlSeen)
                details.version = jarVersion;
            return modsTomlSeen;
        }
        if (name == QByteArrayView("mcmod.info"))
            return readInto(&readMCModInfo);
        if (name == QByteArrayView("quilt.mod.json"))
            return readInto(&readQuiltModInfo);
        if (name == QByteArrayView("fabric.mod.json"))
            return readInto(&readFabricModInfo);
        if (name == QByteArrayView("forgeversion.properties"))
            return readInto(&readForgeInfo);
        if (name == QByteArrayView("META-INF/nil/mappings.json")) {
            isNilMod = true;
            if (auto skipped = entry.skip(); !skipped)
                return std::unexpected(skipped.error());
            return !styleSheetPath.isEmpty();
        }
        if (styleSheetName && name != QByteArrayView("nilloader.nilmod.css")) {
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            styleSheet = std::move(*data);
            styleSheetPath = entry.filename();
            return isNilMod;
        }
        if (auto skipped = entry.skip(); !skipped)
            return std::unexpected(skipped.error());
        return false;
    };

    auto walked = ContentArchive::walk(mod.fileinfo().filePath(), visit);
    if (!walked) {
        qWarning() << "Could not parse mod zip:" << walked.error();
        return false;
    }
    // A marker without a style sheet leaves good metadata of another loader alone.
    if (isNilMod && (!styleSheetPath.isEmpty() || !metadataFound)) {
        mod.setDetails(readNilModInfo(styleSheet, styleSheetPath));
        return true;
    }
    if (metadataFound) {
        mod.setDetails(details);
        return true;
    }
    return false;
}

bool validate(const QFileInfo& file)
{
    Mod mod(file);
    return process(mod, ProcessingLevel::BasicInfoOnly) && mod.valid();
}

bool loadIconFile(const Mod& mod, QPixmap* pixmap)
{
    const QString iconFile = mod.details().iconFile;
    if (iconFile.isEmpty()) {
        qWarning() << "No Iconfile set, be sure to parse the mod first";
        return false;
    }
    auto noIcon = [&](const QString& reason) {
        qWarning() << "Mod at" << mod.fileinfo().filePath() << "does not have a valid icon:" << reason;
    };
    switch (mod.type()) {
    case ResourceLayout::ZIPFILE: {
        // Older mods name their logo from the jar's root ("/logo.png"); entries are stored without the slash.
        QString entryPath = iconFile;
        while (entryPath.startsWith(QLatin1Char('/')))
            entryPath.remove(0, 1);
        auto data = ContentArchive::readFile(mod.fileinfo().filePath(), entryPath);
        if (!data) {
            noIcon(QStringLiteral("Failed to set '") + iconFile + QStringLiteral("' as current file in zip archive"));
            return false;
        }
        const bool loaded = processIconPNG(mod, *data, pixmap);
        if (!loaded)
            noIcon(QStringLiteral("invalid png image"));
        return loaded;
    }
    case ResourceLayout::LITEMOD:
        noIcon(QStringLiteral("litemods do not have icons"));
        return false;
    default:
        noIcon(QStringLiteral("Invalid type for mod, can not load icon."));
        return false;
    }
}

bool processIconPNG(const Mod& mod, const QByteArray& data, QPixmap* pixmap)
{
    const QImage image = QImage::fromData(data);
    if (image.isNull()) {
        qWarning() << "Failed to parse mod logo:" << mod.details().iconFile << "from" << mod.name();
        return false;
    }
    *pixmap = mod.setIcon(image);
    return true;
}

}  // namespace ModUtils
