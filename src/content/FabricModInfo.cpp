/*
 * Turns the JSON metadata of Fabric and Quilt mods into ModDetails. The Fabric reader has no error
 * path: whatever is missing or of the wrong type stays empty. The Quilt side is stricter, with
 * fillQuiltModDetails returning an error for a missing required field and readQuiltModInfo logging
 * it and keeping what was filled so far. Both share the licence helper, but each picks icons and
 * filters dependencies by its own rules.
 */
#include "content/ModUtils.h"

#include "core/Json.h"

#include <QJsonObject>

#include <algorithm>

namespace ModUtils {

namespace {

// A whole number within the 32-bit range; anything else reads as 0.
int toInt32(const QJsonValue& value)
{
    // A fraction such as 1.5 or the string "1" gives the default, so a schema version written as
    // text counts as 0.
    return value.toInt(0);
}

// "64x64" gives 64, "128" gives 128 and "icon" gives 0. split() returns at least one element even
// for an empty key, so first() has something to return.
int iconSize(const QString& key)
{
    bool ok = false;
    const int size = key.split(QLatin1Char('x')).first().toInt(&ok, 10);
    return ok ? size : 0;
}

ModLicense licenseFromObject(const QJsonObject& object)
{
    return ModLicense(object.value(QLatin1String("name")).toString(), object.value(QLatin1String("id")).toString(),
                      object.value(QLatin1String("url")).toString(),
                      object.value(QLatin1String("description")).toString());
}

// The Quilt reader takes licences in the same forms.
void appendLicenses(ModDetails& details, const QJsonValue& license)
{
    // An absent licence is an undefined value and matches no branch, so nothing is added. Arrays
    // are read one level deep: an array inside the array is passed over.
    if (license.isString()) {
        details.licenses.append(ModLicense(license.toString()));
    } else if (license.isObject()) {
        details.licenses.append(licenseFromObject(license.toObject()));
    } else if (license.isArray()) {
        for (const QJsonValue& element : license.toArray()) {
            if (element.isString())
                details.licenses.append(ModLicense(element.toString()));
            else if (element.isObject())
                details.licenses.append(licenseFromObject(element.toObject()));
        }
    }
}

// Largest size (the text before the first "x"), the first of equal ones; the
// first entry when no key names a positive size.
QString fabricIcon(const QJsonObject& icons)
{
    int best = 0;
    QString chosen;
    for (auto it = icons.begin(); it != icons.end(); ++it) {
        const int size = iconSize(it.key());
        // The strict comparison keeps the first of equal sizes and never lets a key without a
        // number win, since its size is 0.
        if (size > best) {
            best = size;
            chosen = it.value().toString();
        }
    }
    // With only {"default": "a.png"} no size beats 0, so the fallback picks "a.png". It also
    // applies when the largest key holds something other than a string.
    if (chosen.isEmpty() && !icons.isEmpty())
        chosen = icons.begin().value().toString();
    return chosen;
}

// The largest size N, looked up as "NxN" and, as the Quilt format writes it, as "N".
QString quiltIcon(const QJsonObject& icons)
{
    int best = 0;
    for (auto it = icons.begin(); it != icons.end(); ++it)
        best = std::max(best, iconSize(it.key()));
    if (best > 0) {
        // Only the number was kept, so the key is rebuilt from it. With "32x32" and "64", best is
        // 64, "64x64" is absent and the value under "64" is taken.
        const QString square = QStringLiteral("%1x%1").arg(best);
        if (icons.contains(square))
            return icons.value(square).toString();
        return icons.value(QString::number(best)).toString();
    }
    if (!icons.isEmpty())
        return icons.begin().value().toString();
    return {};
}

}  // namespace

// Contents that do not parse, or whose root is not an object, act as an empty object. The result
// then carries the Fabric loader and empty fields, with no error for the caller to test.
ModDetails readFabricModInfo(const QByteArray& contents)
{
    const QJsonObject root =
        parseJsonDocument(contents, QStringLiteral("Document")).value_or(QJsonDocument()).object();
    const int schemaVersion = root.contains(QLatin1String("schemaVersion"))
        ? toInt32(root.value(QLatin1String("schemaVersion")))
        : 0;

    ModDetails details;
    details.loader = ModPlatform::Fabric;
    details.modId = root.value(QLatin1String("id")).toString();
    details.version = root.value(QLatin1String("version")).toString();
    // The id stands in only when the "name" key is absent. An empty name that is present stays
    // empty.
    details.name = root.contains(QLatin1String("name")) ? root.value(QLatin1String("name")).toString() : details.modId;
    details.description = root.value(QLatin1String("description")).toString();
    // Without a positive schema version only the basic fields above are filled. Authors, contact,
    // licences, icon and dependencies are left empty.
    if (schemaVersion <= 0)
        return details;

    const QJsonValue authors = root.value(QLatin1String("authors"));
    // An author is either a plain string or an object holding a "name". toArray() gives an empty
    // array for a missing or other value, so the loop then does nothing.
    for (const QJsonValue& author : authors.toArray()) {
        if (author.isObject())
            details.authors.append(author.toObject().value(QLatin1String("name")).toString());
        else
            details.authors.append(author.toString());
    }

    if (root.contains(QLatin1String("contact"))) {
        const QJsonObject contact = root.value(QLatin1String("contact")).toObject();
        if (contact.contains(QLatin1String("homepage")))
            details.homeUrl = contact.value(QLatin1String("homepage")).toString();
        if (contact.contains(QLatin1String("issues")))
            details.issueTracker = contact.value(QLatin1String("issues")).toString();
    }

    appendLicenses(details, root.value(QLatin1String("license")));

    const QJsonValue icon = root.value(QLatin1String("icon"));
    if (icon.isString())
        details.iconFile = icon.toString();
    else if (icon.isObject())
        details.iconFile = fabricIcon(icon.toObject());

    const QJsonValue depends = root.value(QLatin1String("depends"));
    if (depends.isObject()) {
        const QJsonObject dependencies = depends.toObject();
        // The keys are the mod ids, and the version ranges they map to are not kept. Of
        // "fabric-api", "fabric-networking-v1", "java" and "somemod", only "fabric-api" and
        // "somemod" are added.
        for (auto it = dependencies.begin(); it != dependencies.end(); ++it) {
            const QString& id = it.key();
            // The loader, the game, Java and the loader's own modules; Fabric API itself is a real mod.
            if (id == QLatin1String("fabricloader") || id == QLatin1String("minecraft") || id == QLatin1String("java")
                || (id.startsWith(QLatin1String("fabric-")) && id != QLatin1String("fabric-api")))
                continue;
            details.dependencies.append(id);
        }
    }
    return details;
}

// The fill writes straight into details, so after a failure the fields set before it are still
// returned. If the version is missing, for instance, the mod id is kept.
ModDetails readQuiltModInfo(const QByteArray& contents)
{
    ModDetails details;
    details.loader = ModPlatform::Quilt;
    if (auto filled = fillQuiltModDetails(details, contents); !filled)
        qWarning() << "Unable to parse mod info:" << filled.error();
    return details;
}

// Fills details in order and stops at the first error, without undoing earlier writes. The loader
// is not set here, so the caller has to do that. Valid JSON, the "quilt_loader" object, its id and
// its version are required; other fields may be absent.
std::expected<void, QString> fillQuiltModDetails(ModDetails& details, const QByteArray& contents)
{
    auto root = parseJsonObject(contents, QStringLiteral("quilt.mod.json"));
    if (!root)
        return std::unexpected(root.error());
    // Another schema version counts as success with nothing filled, so the caller cannot tell it
    // apart by the return value and sees only an empty mod id.
    if (toInt32(root->value(QLatin1String("schema_version"))) != 1)
        return {};

    auto loader = requireObject(root->value(QLatin1String("quilt_loader")), QStringLiteral("Quilt mod info"));
    if (!loader)
        return std::unexpected(loader.error());
    auto id = requireString(loader->value(QLatin1String("id")), QStringLiteral("Mod ID"));
    if (!id)
        return std::unexpected(id.error());
    details.modId = *id;
    auto version = requireString(loader->value(QLatin1String("version")), QStringLiteral("Mod version"));
    if (!version)
        return std::unexpected(version.error());
    details.version = *version;

    const QJsonObject metadata = loader->value(QLatin1String("metadata")).toObject();
    // Here the id replaces a name that is missing or not a string, unlike the Fabric reader, which
    // looks only at whether the key exists. It relies on modId having been set above.
    details.name = metadata.value(QLatin1String("name")).toString(details.modId);
    details.description = metadata.value(QLatin1String("description")).toString();
    // The contributor names are the keys of the object; the values beside them are dropped.
    details.authors.append(metadata.value(QLatin1String("contributors")).toObject().keys());

    const QJsonObject contact = metadata.value(QLatin1String("contact")).toObject();
    // The link may be absent, but an error in a present one ends the fill: name and authors stay,
    // while licences, icon and dependencies are not reached.
    if (contact.contains(QLatin1String("homepage"))) {
        auto homepage = requireString(contact.value(QLatin1String("homepage")), QStringLiteral("Value"));
        if (!homepage)
            return std::unexpected(homepage.error());
        details.homeUrl = *homepage;
    }
    if (contact.contains(QLatin1String("issues"))) {
        auto issues = requireString(contact.value(QLatin1String("issues")), QStringLiteral("Value"));
        if (!issues)
            return std::unexpected(issues.error());
        details.issueTracker = *issues;
    }

    appendLicenses(details, metadata.value(QLatin1String("license")));

    const QJsonValue icon = metadata.value(QLatin1String("icon"));
    if (icon.isString())
        details.iconFile = icon.toString();
    else if (icon.isObject())
        details.iconFile = quiltIcon(icon.toObject());

    for (const QJsonValue& element : loader->value(QLatin1String("depends")).toArray()) {
        QString dependency;
        if (element.isString()) {
            dependency = element.toString();
        } else if (element.isObject()) {
            const QJsonObject object = element.toObject();
            // Only the boolean true makes a dependency optional. A missing flag or the string
            // "true" leaves it required.
            if (object.value(QLatin1String("optional")) == QJsonValue(true))
                continue;
            dependency = object.value(QLatin1String("id")).toString();
        } else {
            continue;
        }
        // "group:modid" names the mod by the part after the group.
        if (const qsizetype colon = dependency.indexOf(QLatin1Char(':')); colon >= 0)
            dependency = dependency.mid(colon + 1);
        // Has to follow the removal of the group: "group:quilt_base" starts with "quilt_" only
        // once it has been cut to "quilt_base".
        if (dependency == QLatin1String("minecraft") || dependency.startsWith(QLatin1String("quilt_")))
            continue;
        details.dependencies.append(dependency);
    }
    return {};
}

}  // namespace ModUtils
