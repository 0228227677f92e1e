/*
 * Works out which components a Technic pack needs and writes them into a new instance. run() sets
 * up the instance and its profile, then passes the profile, behind a small adapter, to
 * requestComponents(). That method looks for "modpack.jar" first, then for a loose "version.json",
 * and otherwise falls back to the caller's game version. Version files from either place go
 * through the same parser, which requests the game first and then a loader found among the
 * libraries. Errors travel back as text and are emitted by run(), which saves the profile only on
 * success.
 */
#include "modpacks/technic/TechnicPackProcessor.h"

#include "content/ContentArchive.h"
#include "core/FileSystem.h"
#include "core/Json.h"
#include "core/archives/ArchiveReader.h"
#include "core/settings/INISettingsObject.h"
#include "core/settings/IniFileMap.h"
#include "game/MinecraftInstance.h"
#include "game/PackProfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QMap>

namespace Technic {

namespace {

// The helpers here are free functions without QObject::tr, so the class's translation context is
// named by hand.
QString tr(const char* text)
{
    return QCoreApplication::translate("Technic::TechnicPackProcessor", text);
}

// Maps the start of a library name to the component it stands for. The closing colon in each key
// makes the whole artifact name match, not just its beginning. The table is built on the first
// call and shared afterwards.
const QMap<QString, QString>& loaderTable()
{
    static const QMap<QString, QString> table{
        { QStringLiteral("net.fabricmc:fabric-loader:"), QStringLiteral("net.fabricmc.fabric-loader") },
        { QStringLiteral("net.minecraftforge:minecraftforge:"), QStringLiteral("net.minecraftforge") },
        { QStringLiteral("org.quiltmc:quilt-loader:"), QStringLiteral("org.quiltmc.quilt-loader") },
    };
    return table;
}

// The name from its third ":"-separated field to the end.
QString fromThirdField(const QString& name)
{
    // For example, "net.fabricmc:fabric-loader:0.15.7" gives "0.15.7". A name with fewer than
    // three fields gives an empty string.
    return name.section(QLatin1Char(':'), 2);
}

// Reads a loose file no larger than an archive entry may be.
std::expected<QByteArray, QString> readBoundedFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(file.errorString());
    // Asking for one byte beyond the limit tells a file of exactly the allowed size from a larger
    // one, without loading the rest of it.
    const QByteArray data = file.read(ContentArchive::kMaxEntryBytes + 1);
    if (data.size() > ContentArchive::kMaxEntryBytes)
        return std::unexpected(QStringLiteral("File is too large"));
    return data;
}

// Requests the game and then the loader described by a "version.json". The game version comes from
// "inheritsFrom"; the FML version passed in only fills the gap when that key is missing or empty.
// With neither, it fails before making a request.
std::expected<void, QString> processVersionFile(ComponentRequests& components, const QByteArray& content,
                                                const QString& fmlMinecraftVersion)
{
    auto root = parseJsonObject(content, QStringLiteral("version.json"));
    if (!root)
        return std::unexpected(tr("Could not understand \"version.json\":\n%1").arg(root.error()));

    QString minecraftVersion = root->value(QStringLiteral("inheritsFrom")).toString();
    if (minecraftVersion.isEmpty()) {
        if (fmlMinecraftVersion.isEmpty())
            return std::unexpected(tr("Could not understand \"version.json\":\n%1").arg(tr("inheritsFrom is missing")));
        minecraftVersion = fmlMinecraftVersion;
    }
    components.setComponentVersion(QStringLiteral("net.minecraft"), minecraftVersion, true);

    // A missing or mistyped "libraries" reads as an empty array, so the pack then gets the game
    // without a loader.
    const QJsonArray libraries = root->value(QStringLiteral("libraries")).toArray();
    for (const QJsonValue& value : libraries) {
        if (!value.isObject())
            continue;
        const QString name = value.toObject().value(QStringLiteral("name")).toString();
        if (name.startsWith(QStringLiteral("net.neoforged.fancymodloader:"))) {
            const QJsonArray arguments =
                root->value(QStringLiteral("arguments")).toObject().value(QStringLiteral("game")).toArray();
            QString previous;
            QString neoForgeVersion;
            bool found = false;
            // The arguments form a flat list in which a value follows its flag. For
            // "--fml.neoForgeVersion", "20.4.80" the first turn stores the flag in `previous` and
            // the second takes "20.4.80". Entries that are not strings read as empty text and
            // match no flag. A flag at the very end has no value, so `found` stays false.
            for (const QJsonValue& argument : arguments) {
                const QString text = argument.toString();
                if (previous == QStringLiteral("--fml.neoForgeVersion") || previous == QStringLiteral("--fml.forgeVersion")) {
                    neoForgeVersion = text;
                    found = true;
                    break;
                }
                previous = text;
            }
            if (found && !neoForgeVersion.isEmpty())
                components.setComponentVersion(QStringLiteral("net.neoforged"), neoForgeVersion, false);
            break;
        }
        if ((name.startsWith(QStringLiteral("net.minecraftforge:forge:")) ||
             name.startsWith(QStringLiteral("net.minecraftforge:fmlloader:"))) &&
            name.contains(QLatin1Char('-'))) {
            // The name is cut at its dashes. "net.minecraftforge:forge:1.20.1-47.2.0" gives
            // "47.2.0", everything after the first dash. Names for 1.7.10 can repeat the game
            // version at the end, so only the middle part is taken: "1.7.10-10.13.4.1614-1.7.10"
            // gives "10.13.4.1614".
            const QString libraryVersion = fromThirdField(name);
            const QString forgeVersion = libraryVersion.startsWith(QStringLiteral("1.7.10-"))
                                             ? name.section(QLatin1Char('-'), 1, 1)
                                             : name.section(QLatin1Char('-'), 1);
            components.setComponentVersion(QStringLiteral("net.minecraftforge"), forgeVersion, false);
            break;
        }
        const auto& table = loaderTable();
        // The break inside this loop leaves only the table, so the libraries that follow are still
        // examined. The two branches above end the whole search instead.
        for (auto entry = table.begin(); entry != table.end(); ++entry) {
            if (name.startsWith(entry.key())) {
                components.setComponentVersion(entry.value(), fromThirdField(name), false);
                break;
            }
        }
    }
    return {};
}

// Forwards the requests to a real profile. Because requestComponents() knows only the interface,
// it can also work with another receiver. The profile is borrowed and must outlive this object.
class ProfileRequests : public ComponentRequests {
public:
    explicit ProfileRequests(PackProfile* profile) : m_profile(profile) {}
    void setComponentVersion(const QString& uid, const QString& version, bool important) override
    {
        m_profile->setComponentVersion(uid, version, important);
    }
    void installJarMods(const QStringList& files) override { m_profile->installJarMods(files); }

private:
    PackProfile* m_profile;
};

}  // namespace

// The jar takes precedence: when it exists, the loose "version.json" is not looked at. The
// caller's game version is used only where the pack brings no version file of its own.
std::expected<void, QString> TechnicPackProcessor::requestComponents(ComponentRequests& components,
                                                                     const QString& stagingPath,
                                                                     const QString& minecraftVersion)
{
    const QString gamePath = FS::combinePath(stagingPath, QStringLiteral("minecraft"));
    const QString jarPath = FS::combinePath(gamePath, QStringLiteral("bin"), QStringLiteral("modpack.jar"));
    const QString versionPath = FS::combinePath(gamePath, QStringLiteral("bin"), QStringLiteral("version.json"));

    if (QFile::exists(jarPath)) {
        VRKZip::ArchiveReader jar(jarPath);
        if (auto listed = jar.collectFiles(true); !listed)
            return std::unexpected(tr("Unable to open \"bin/modpack.jar\" file: %1").arg(listed.error()));

        // A jar with a version file serves only as a source of information here and is not
        // installed as a jar mod. Lookups in the listing use a leading slash, while readFile() is
        // given the bare name.
        if (jar.exists(QStringLiteral("/version.json"))) {
            QString fmlMinecraftVersion;
            if (jar.exists(QStringLiteral("/fmlversion.properties"))) {
                auto properties = ContentArchive::readFile(jarPath, QStringLiteral("fmlversion.properties"));
                if (!properties)
                    return std::unexpected(tr("Unable to open \"fmlversion.properties\": %1").arg(properties.error()));
                IniFileMap map;
                map.loadBytes(*properties);
                fmlMinecraftVersion = map.value(QStringLiteral("fmlbuild.mcversion")).toString();
            }
            auto content = ContentArchive::readFile(jarPath, QStringLiteral("version.json"));
            if (!content)
                return std::unexpected(tr("Unable to open \"version.json\": %1").arg(content.error()));
            return processVersionFile(components, *content, fmlMinecraftVersion);
        }

        // Checked before the first request, so a pack without a known game version leaves
        // `components` untouched.
        if (minecraftVersion.isEmpty())
            return std::unexpected(
                tr("Could not find \"version.json\" inside \"bin/modpack.jar\", but Minecraft version is unknown"));
        components.setComponentVersion(QStringLiteral("net.minecraft"), minecraftVersion, true);
        components.installJarMods({ jarPath });

        if (jar.exists(QStringLiteral("/forgeversion.properties"))) {
            auto properties = ContentArchive::readFile(jarPath, QStringLiteral("forgeversion.properties"));
            if (!properties)
                return std::unexpected(tr("Unable to open \"forgeversion.properties\": %1").arg(properties.error()));
            IniFileMap map;
            map.loadBytes(*properties);
            // The four numbers are joined in this order, so 14, 23, 5 and 2860 become
            // "14.23.5.2860". One empty number fails the pack. By then the game and the jar mod
            // have already been requested, so a caller must discard the requests on failure.
            QStringList numbers;
            for (const char* key : { "forge.major.number", "forge.minor.number", "forge.revision.number",
                                     "forge.build.number" }) {
                const QString number = map.value(QString::fromLatin1(key)).toString();
                if (number.isEmpty())
                    return std::unexpected(tr("Invalid \"forgeversion.properties\"!"));
                numbers << number;
            }
            components.setComponentVersion(QStringLiteral("net.minecraftforge"), numbers.join(QLatin1Char('.')), false);
        }
        return {};
    }

    if (QFile::exists(versionPath)) {
        auto content = readBoundedFile(versionPath);
        if (!content)
            return std::unexpected(tr("Unable to open \"version.json\": %1").arg(content.error()));
        // A loose file has no FML properties beside it, so the empty fallback makes "inheritsFrom"
        // mandatory here.
        return processVersionFile(components, *content, QString());
    }

    components.setComponentVersion(QStringLiteral("net.minecraft"), minecraftVersion, true);
    return {};
}

void TechnicPackProcessor::run(SettingsObject* globalSettings, const QString& instanceName, const QString& iconKey,
                               const QString& stagingPath, const QString& minecraftVersion, bool isSolder)
{
    Q_UNUSED(isSolder);
    const QString settingsPath = FS::combinePath(stagingPath, QStringLiteral("instance.cfg"));
    auto settings = std::make_shared<INISettingsObject>(settingsPath);
    MinecraftInstance instance(globalSettings, settings, stagingPath);
    instance.setName(instanceName);
    // The key "default" is not written to the instance.
    if (iconKey != QStringLiteral("default"))
        instance.setIconKey(iconKey);

    PackProfile* profile = instance.getPackProfile();
    profile->startFromScratch();
    ProfileRequests requests(profile);
    // On failure the method returns before saveNow(), so requests made up to that point are not
    // saved by it.
    if (auto result = requestComponents(requests, stagingPath, minecraftVersion); !result) {
        emit failed(result.error());
        return;
    }
    // Saving comes before the signal because directly connected receivers run inside the emit and
    // may already rely on the saved list.
    profile->saveNow();
    emit succeeded();
}

}  // namespace Technic
