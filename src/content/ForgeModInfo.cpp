/*
 * Reads three kinds of Forge metadata into ModDetails: the TOML mod list, the older JSON mod list
 * and the loader's own version properties. The TOML path parses the text, describes the first mod
 * and then collects its dependencies; the JSON path unwraps either of two layouts and passes the
 * list to readMCModList. Neither path returns an error: an unusable mod list gives default
 * details, in some cases after a warning. Both complete the home link through withScheme.
 */
#include "content/ModUtils.h"
#include "content/ModsToml.h"

#include "core/Json.h"
#include "core/settings/IniFileMap.h"

#include <QDebug>
#include <QJsonObject>

#include <exception>
#include <string_view>

namespace ModUtils {

namespace {

// A string_view need not end in a zero byte, so the length is passed along with the pointer.
QString fromToml(std::string_view text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The string under key, or nothing when absent or of another type.
std::optional<QString> tomlString(const toml::table& table, std::string_view key)
{
    if (const toml::node* node = table.get(key))
        if (const auto* value = node->as_string())
            return fromToml(value->get());
    return std::nullopt;
}

// The root's string when it has one (even empty), else the mod table's.
QString rootElseMod(const toml::table& root, const toml::table& mod, std::string_view key)
{
    // A root value of another type counts as absent, so a number under "license" at the root still
    // lets the mod's own text through.
    if (auto value = tomlString(root, key))
        return *value;
    return tomlString(mod, key).value_or(QString());
}

QString withScheme(const QString& url)
{
    if (url.isEmpty() || url.startsWith(QLatin1String("http://")) || url.startsWith(QLatin1String("https://"))
        || url.startsWith(QLatin1String("ftp://")))
        return url;
    return QStringLiteral("http://") + url;
}

// Describes only the first [[mods]] entry, even when the file lists several. The array, its first
// element and that element's type are checked before anything is filled, so a malformed list gives
// default details without the Forge loader set.
ModDetails readModsTomlTable(const toml::table& root)
{
    const toml::node* modsNode = root.get("mods");
    const toml::array* mods = modsNode ? modsNode->as_array() : nullptr;
    if (!mods) {
        qWarning() << "Corrupted mods.toml? Couldn't find [[mods]] array!";
        return {};
    }
    if (mods->empty()) {
        qWarning() << "Corrupted mods.toml? [[mods]] didn't have an element at index 0!";
        return {};
    }
    // get(0) returns a null pointer for an empty array, so the emptiness check above has to come
    // before this dereference. The pointer refers into root and is valid only as long as root is.
    const toml::table* mod = mods->get(0)->as_table();
    if (!mod) {
        qWarning() << "Corrupted mods.toml? [[mods]] was not a table!";
        return {};
    }

    ModDetails details;
    details.loader = ModPlatform::Forge;
    details.modId = tomlString(*mod, "modId").value_or(QString());
    details.version = tomlString(*mod, "version").value_or(QString());
    details.name = tomlString(*mod, "displayName").value_or(QString());
    details.description = tomlString(*mod, "description").value_or(QString());

    // The text is kept as a single author: "A, B" makes one entry, not two.
    const QString authors = rootElseMod(root, *mod, "authors");
    if (!authors.isEmpty())
        details.authors.append(authors);
    details.homeUrl = withScheme(rootElseMod(root, *mod, "displayURL"));
    details.issueTracker = rootElseMod(root, *mod, "issueTrackerURL");
    const QString license = rootElseMod(root, *mod, "license");
    if (!license.isEmpty())
        details.licenses.append(ModLicense(license));
    details.iconFile = rootElseMod(root, *mod, "logoFile");

    // Dependencies come in two shapes: one list for the whole file, or a table that maps a mod id
    // to its list.
    if (const toml::node* dependencies = root.get("dependencies")) {
        if (const toml::array* list = dependencies->as_array()) {
            readModsTomlDependencies(details, *list);
        } else if (const toml::table* byMod = dependencies->as_table()) {
            // The string_view below does not own its bytes, so the UTF-8 copy needs a name that
            // lives past the lookup.
            const QByteArray ownId = details.modId.toUtf8();
            // The mod's own list is preferred. If the id is "gamma" and the table has only "alpha"
            // and "beta", the list under "alpha" is used.
            const toml::node* chosen = byMod->get(std::string_view(ownId.constData(), size_t(ownId.size())));
            // std::map order: the smallest key by its bytes comes first.
            if (!chosen && !byMod->empty())
                chosen = &byMod->begin()->second;
            if (chosen)
                if (const toml::array* list = chosen->as_array())
                    readModsTomlDependencies(details, *list);
        }
    }
    return details;
}

}  // namespace

// Appends the required dependencies to what details already holds. Elements that are not tables,
// or have no string "modId", are passed over, as are the loader and the game, which are not mods
// to look for.
void readModsTomlDependencies(ModDetails& details, const toml::array& dependencies)
{
    static const QStringList ignored = {QString(), QStringLiteral("forge"), QStringLiteral("neoforge"),
                                        QStringLiteral("minecraft")};
    for (const toml::node& element : dependencies) {
        const toml::table* dependency = element.as_table();
        if (!dependency)
            continue;
        const std::optional<QString> modId = tomlString(*dependency, "modId");
        if (!modId || ignored.contains(*modId))
            continue;
        // Two spellings count as required: type = "required", or the boolean mandatory = true. The
        // flag is consulted only if the type did not settle it, and an entry with neither is left
        // out. An absent type is an empty optional, which equals no string.
        bool required = tomlString(*dependency, "type") == QStringLiteral("required");
        if (!required)
            if (const toml::node* mandatory = dependency->get("mandatory"))
                if (const auto* flag = mandatory->as_boolean())
                    required = flag->get();
        if (required)
            details.dependencies.append(*modId);
    }
}

// toml::parse throws on a syntax error, and the catch turns that into default details without a
// log line. The details hold their own QStrings, so they outlive root, which ends with the try
// block.
ModDetails readModsToml(const QByteArray& contents)
{
    try {
        const toml::table root = toml::parse(std::string_view(contents.constData(), size_t(contents.size())));
        return readModsTomlTable(root);
    } catch (const std::exception&) {
        return {};
    }
}

ModDetails readMCModList(const QJsonArray& mods)
{
    // at(0) of an empty array is an undefined value, not an object, so this one check covers both
    // an empty list and a wrong first element.
    if (!mods.at(0).isObject())
        return {};
    const QJsonObject mod = mods.at(0).toObject();

    ModDetails details;
    details.loader = ModPlatform::Forge;
    details.modId = mod.value(QLatin1String("modid")).toString();
    // A mod that still carries the name "Example Mod" is left without a name.
    const QString name = mod.value(QLatin1String("name")).toString();
    if (name != QLatin1String("Example Mod"))
        details.name = name;
    details.version = mod.value(QLatin1String("version")).toString();
    details.homeUrl = withScheme(mod.value(QLatin1String("url")).toString().trimmed());
    details.description = mod.value(QLatin1String("description")).toString();

    QJsonArray authors = mod.value(QLatin1String("authorList")).toArray();
    // "authors" is read only when "authorList" is missing, empty or not an array.
    if (authors.isEmpty())
        authors = mod.value(QLatin1String("authors")).toArray();
    for (const QJsonValue& author : authors)
        details.authors.append(author.toString());

    if (mod.contains(QLatin1String("logoFile")))
        details.iconFile = mod.value(QLatin1String("logoFile")).toString();
    // "mod_Foo" becomes "Foo". Dependencies lose the same prefix below, so the two sides can be
    // matched.
    if (details.modId.startsWith(QLatin1String("mod_")))
        details.modId.remove(0, 4);

    QJsonArray dependencies;
    // The presence of "requiredMods" decides: even when it is empty, "dependencies" is not
    // consulted.
    if (mod.contains(QLatin1String("requiredMods")))
        dependencies = mod.value(QLatin1String("requiredMods")).toArray();
    else if (mod.contains(QLatin1String("dependencies")))
        dependencies = mod.value(QLatin1String("dependencies")).toArray();
    for (const QJsonValue& value : dependencies) {
        QString dependency = value.toString();
        // The loader itself, bare or with a version range, is not a mod.
        if (dependency == QLatin1String("mod_MinecraftForge") || dependency == QLatin1String("Forge")
            || dependency.startsWith(QLatin1String("Forge@")) || dependency.startsWith(QLatin1String("mod_MinecraftForge@")))
            continue;
        // The cuts run in this order so that the prefix ends up at the front:
        // "after:mod_Foo@[1.2,)" becomes "mod_Foo@[1.2,)", then "mod_Foo", then "Foo".
        if (const qsizetype colon = dependency.indexOf(QLatin1Char(':')); colon >= 0)
            dependency = dependency.mid(colon + 1);
        if (const qsizetype at = dependency.indexOf(QLatin1Char('@')); at >= 0)
            dependency = dependency.left(at);
        if (dependency.startsWith(QLatin1String("mod_")))
            dependency.remove(0, 4);
        details.dependencies.append(dependency);
    }
    return details;
}

// Accepts a bare array of mods, or an object that wraps the array with a format version. Contents
// that do not parse become a null document, which is neither, and give default details.
ModDetails readMCModInfo(const QByteArray& contents)
{
    const QJsonDocument document = parseJsonDocument(contents, QStringLiteral("Document")).value_or(QJsonDocument());
    if (document.isArray())
        return readMCModList(document.array());
    if (!document.isObject())
        return {};

    const QJsonObject root = document.object();
    const QJsonValue versionValue = root.contains(QLatin1String("modinfoversion"))
        ? root.value(QLatin1String("modinfoversion"))
        : root.value(QLatin1String("modListVersion"));
    // The version may be a number or text. For "2" as a string toInt(-1) gives -1 and the text is
    // converted to 2; a missing value ends up as 0.
    int version = versionValue.toInt(-1);
    if (version < 0)
        version = versionValue.toString().toInt();
    // An unexpected version only causes warnings; the list is still read below.
    if (version != 2) {
        qWarning().noquote()
            << QStringLiteral("The value of 'modListVersion' is \"%1\" (expected \"2\")! The file may be corrupted.")
                   .arg(version);
        qWarning() << "The contents of 'mcmod.info' are as follows:";
        qWarning() << contents;
    }
    const QJsonValue list = root.contains(QLatin1String("modlist")) ? root.value(QLatin1String("modlist"))
                                                                    : root.value(QLatin1String("modList"));
    if (list.isArray())
        return readMCModList(list.toArray());
    return {};
}

// Describes the loader itself, so name, id and link are fixed and only the version comes from the
// contents. If they cannot be loaded, the version stays unset.
ModDetails readForgeInfo(const QByteArray& contents)
{
    ModDetails details;
    details.loader = ModPlatform::Forge;
    details.name = QStringLiteral("Minecraft Forge");
    details.modId = QStringLiteral("Forge");
    details.homeUrl = QStringLiteral("http://www.minecraftforge.net/forum/");

    IniFileMap ini;
    if (!ini.loadBytes(contents))
        return details;
    const QString zero = QStringLiteral("0");
    details.version = QStringList{ini.get(QStringLiteral("forge.major.number"), zero).toString(),
                                  ini.get(QStringLiteral("forge.minor.number"), zero).toString(),
                                  ini.get(QStringLiteral("forge.revision.number"), zero).toString(),
                                  ini.get(QStringLiteral("forge.build.number"), zero).toString()}
                          .join(QLatin1Char('.'));
    return details;
}

}  // namespace ModUtils
