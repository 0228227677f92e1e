/*
 * Reads the metadata of the jars in an instance's mods folder and lists where declared
 * dependencies and conflicts do not fit what is installed. The audit makes two passes: the first
 * collects the mods and fills one map of provided ids and versions, nested jars included, and the
 * second checks each active mod against that map. They cannot be merged, since a mod may depend on
 * one whose file sorts after it. The findings are then turned into text separately.
 */
#include "studio/StudioModAudit.h"

#include "content/ContentArchive.h"
#include "core/PinnedGame.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryFile>

#include <algorithm>

namespace Quorvale {

namespace {

// The first entry of exactly this path, bounded by its header size and then
// by the bytes actually inflated; nothing when absent, unreadable or too large.
std::optional<QByteArray> readBoundedEntry(const QString& archivePath, const QByteArray& entryPath, qint64 limit)
{
    std::optional<QByteArray> found;
    const auto walked = ContentArchive::walk(archivePath, [&](ContentArchive::Entry& entry) -> std::expected<bool, QString> {
        // The raw name bytes must match exactly, including case. Returning false goes on to the
        // next entry, and true ends the walk.
        if (entry.rawName() != QByteArrayView(entryPath) || !entry.isFile()) {
            if (auto skipped = entry.skip(); !skipped)
                return std::unexpected(skipped.error());
            return false;
        }
        auto data = entry.read(limit);
        if (!data)
            return std::unexpected(data.error());
        found = std::move(*data);
        return true;
    });
    // A walk that finds no match ends without an error, so found has to be tested as well as
    // walked.
    if (!walked || !found || found->size() > limit)
        return std::nullopt;
    return found;
}

void addFinding(ModAudit& audit, const QString& severity, const QString& subject, const QString& title,
                const QString& detail)
{
    audit.findings.append({ severity, subject, title, detail });
}

}  // namespace

QJsonObject readFabricModJson(const QString& archivePath)
{
    const std::optional<QByteArray> content = readBoundedEntry(archivePath, "fabric.mod.json", kMaxMetadataBytes);
    if (!content)
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(*content, &error);
    // The empty object stands for every failure: no entry, an oversized one, bad JSON or a root
    // that is not an object. A valid "{}" looks the same, and callers treat it as no mod at all.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

void registerProvidedMods(const QString& archivePath, const QJsonObject& metadata, QMap<QString, QString>& provided,
                          int depth)
{
    const QString id = metadata.value(QLatin1String("id")).toString();
    const QString version = metadata.value(QLatin1String("version")).toString();
    if (!id.isEmpty())
        provided.insert(id, version);
    // Aliases take the version of the mod that declares them: a mod at 2.0 that provides "b"
    // registers "b" as 2.0. insert() replaces, so when two jars register the same id the later one
    // sets the version.
    for (const QJsonValue& element : metadata.value(QLatin1String("provides")).toArray())
        provided.insert(element.toString(), version);
    // Bounds the recursion, which starts at depth 0. The test comes after the ids are recorded, so
    // a jar one level past the limit still registers its own ids and only its nested jars stay
    // unopened.
    if (depth > kMaxNestedDepth)
        return;
    for (const QJsonValue& element : metadata.value(QLatin1String("jars")).toArray()) {
        const QString file = element.toObject().value(QLatin1String("file")).toString();
        if (file.isEmpty() || file.contains(QLatin1String("..")))
            continue;
        const std::optional<QByteArray> data = readBoundedEntry(archivePath, file.toUtf8(), kMaxNestedJarBytes);
        if (!data)
            continue;
        // Owner-only, and removed when it goes out of scope, whichever way this returns.
        QTemporaryFile nested(QDir::tempPath() + QStringLiteral("/quorvale-nested-XXXXXX.jar"));
        // The file is opened again by name below, so bytes still in the write buffer would be
        // missing there without the flush. A short write skips this nested jar and goes on with
        // the next.
        if (!nested.open() || nested.write(*data) != data->size() || !nested.flush())
            continue;
        const QJsonObject nestedMetadata = readFabricModJson(nested.fileName());
        // Has to happen while the temporary file still exists, because the call reads further
        // nested jars out of it.
        if (!nestedMetadata.isEmpty())
            registerProvidedMods(nested.fileName(), nestedMetadata, provided, depth + 1);
    }
}

ModAudit runModAudit(const QString& gameRoot, const QString& loaderVersion, const QString& javaVersion,
                     bool verifyArchives)
{
    ModAudit audit;
    QMap<QString, QString> provided;
    // Mods may name these three in their dependencies although no jar in the folder has to provide
    // them. Left out of the map, they would be reported as missing.
    provided.insert(QStringLiteral("minecraft"), QString(Fabric12111::gameVersion));
    provided.insert(QStringLiteral("java"), javaVersion);
    provided.insert(QStringLiteral("fabricloader"), loaderVersion);
    QMap<QString, QString> ids;

    const QDir mods(gameRoot + QStringLiteral("/mods"));
    QStringList files = mods.entryList({ QStringLiteral("*.jar"), QStringLiteral("*.jar.disabled") }, QDir::Files);
    // A fixed order by character code keeps the findings in the same order from run to run and
    // settles which file counts as the first of a duplicate.
    std::sort(files.begin(), files.end());

    for (const QString& fileName : std::as_const(files)) {
        const QString path = mods.filePath(fileName);
        const QJsonObject metadata = readFabricModJson(path);
        const bool disabled = fileName.endsWith(QLatin1String(".disabled"));
        if (metadata.isEmpty()) {
            // A disabled jar without readable metadata is passed over silently, as it is not going
            // to be loaded.
            if (!disabled)
                addFinding(audit, QStringLiteral("Error"), fileName, QStringLiteral("Invalid Fabric archive"),
                           QStringLiteral("Missing or unreadable fabric.mod.json"));
            continue;
        }
        AuditedMod mod;
        mod.fileName = fileName;
        mod.id = metadata.value(QLatin1String("id")).toString();
        mod.version = metadata.value(QLatin1String("version")).toString();
        mod.name = metadata.value(QLatin1String("name")).toString();
        mod.metadata = metadata;
        mod.active = !disabled;
        audit.mods.append(mod);
        // A disabled mod stays in the list with active false, but it registers no ids, so a mod
        // that needs it gets a missing dependency.
        if (disabled)
            continue;

        // ids keeps the first file for an id. If a.jar, b.jar and c.jar all declare the same one,
        // the findings read "a.jar and b.jar" and "a.jar and c.jar".
        if (const auto first = ids.constFind(mod.id); first != ids.constEnd())
            addFinding(audit, QStringLiteral("Error"), mod.id, QStringLiteral("Duplicate mod ID"),
                       *first + QStringLiteral(" and ") + fileName);
        else
            ids.insert(mod.id, fileName);

        registerProvidedMods(path, metadata, provided, 0);

        if (verifyArchives) {
            if (const auto verified = Features::integrity(path); !verified)
                addFinding(audit, QStringLiteral("Error"), mod.id, QStringLiteral("Archive verification failed"),
                           verified.error());
        }
    }

    for (const AuditedMod& mod : std::as_const(audit.mods)) {
        if (!mod.active)
            continue;
        const QJsonObject depends = mod.metadata.value(QLatin1String("depends")).toObject();
        for (auto it = depends.begin(); it != depends.end(); ++it) {
            const QString key = it.key();
            const auto present = provided.constFind(key);
            if (present == provided.constEnd()) {
                addFinding(audit, QStringLiteral("Error"), mod.id, QStringLiteral("Missing dependency"), key);
                // Each mod that lacks the dependency gets its own finding, but the id enters this
                // list once: two mods missing the same library give two findings and one entry.
                if (!audit.missingDependencies.contains(key))
                    audit.missingDependencies.append(key);
                continue;
            }
            const std::optional<bool> satisfied = matchesVersionPredicate(*present, it.value());
            // No value means the predicate could not be interpreted, which says nothing about the
            // installed version, so this is a warning and not a mismatch.
            if (!satisfied) {
                // A JSON document needs an array or object as its root, so the value is wrapped in
                // an array; the predicate ">=1.0" is shown as [">=1.0"].
                const QByteArray predicate = QJsonDocument(QJsonArray{ it.value() }).toJson(QJsonDocument::Compact);
                addFinding(audit, QStringLiteral("Warning"), mod.id, QStringLiteral("Unrecognized dependency predicate"),
                           key + QStringLiteral(": ") + QString::fromUtf8(predicate));
            } else if (!*satisfied) {
                addFinding(audit, QStringLiteral("Error"), mod.id, QStringLiteral("Dependency mismatch"),
                           key + QStringLiteral(" installed ") + *present);
            }
        }
        for (const QString& kind : { QStringLiteral("breaks"), QStringLiteral("conflicts") }) {
            const QJsonObject declared = mod.metadata.value(kind).toObject();
            for (auto it = declared.begin(); it != declared.end(); ++it) {
                const auto present = provided.constFind(it.key());
                // Comparing the optional with true also skips predicates that could not be
                // interpreted. Unlike for dependencies, these leave no finding here.
                if (present == provided.constEnd() || matchesVersionPredicate(*present, it.value()) != true)
                    continue;
                addFinding(audit, kind == QLatin1String("breaks") ? QStringLiteral("Error") : QStringLiteral("Warning"),
                           mod.id, QStringLiteral("Declared ") + kind, it.key() + QLatin1Char(' ') + *present);
            }
        }
    }
    return audit;
}

QString auditReport(const ModAudit& audit)
{
    QString text;
    for (const AuditFinding& finding : audit.findings)
        text += finding.severity + QStringLiteral(" · ") + finding.subject + QStringLiteral(" · ") + finding.title
            + QLatin1Char('\n') + finding.detail + QStringLiteral("\n\n");
    if (audit.findings.isEmpty())
        text = QStringLiteral("No declared dependency conflicts or duplicate active mod IDs were found.\n");
    // The count includes disabled mods, but neither nested jars nor jars whose metadata could not
    // be read, since those never enter the list.
    text += QStringLiteral("\n%1 root Fabric mod archives inspected. Metadata cannot establish every runtime conflict.")
                .arg(audit.mods.size());
    return text;
}

}  // namespace Quorvale
