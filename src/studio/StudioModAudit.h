#pragma once

// The Fabric mod audit of an instance's mods folder: metadata, ids, dependencies
// and an optional integrity read, all bounded.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <expected>
#include <optional>

namespace Quorvale {

// One mods-folder archive whose root fabric.mod.json was read.
struct AuditedMod {
    QString fileName;
    QString id;
    QString version;
    QString name;
    QJsonObject metadata;
    bool active = true;
};

struct AuditFinding {
    QString severity;
    QString subject;
    QString title;
    QString detail;
};

struct ModAudit {
    QList<AuditedMod> mods;
    QList<AuditFinding> findings;
    QStringList missingDependencies;
};

// Bounds of every read the audit makes; an entry of exactly a bound passes.
inline constexpr qint64 kMaxMetadataBytes = qint64(1) << 20;
inline constexpr qint64 kMaxNestedJarBytes = qint64(32) << 20;
inline constexpr int kMaxNestedDepth = 3;

// Audits gameRoot + "/mods" against the pinned game, the given loader and
// Java versions; with verifyArchives every active archive is read in full.
// Only reads: nothing on disk changes.
ModAudit runModAudit(const QString& gameRoot, const QString& loaderVersion, const QString& javaVersion,
                     bool verifyArchives);

// The root metadata object of an archive; empty when it is missing, larger
// than kMaxMetadataBytes, not JSON or not an object.
QJsonObject readFabricModJson(const QString& archivePath);

// Enters the ids the archive provides (its id, its "provides", and those of
// its nested "jars" down to four levels below a root archive) with its version.
void registerProvidedMods(const QString& archivePath, const QJsonObject& metadata, QMap<QString, QString>& provided,
                          int depth);

// Empty when the predicate cannot be interpreted, else whether the installed
// version satisfies it.
std::optional<bool> matchesVersionPredicate(const QString& installedVersion, const QJsonValue& predicate);

QString auditReport(const ModAudit& audit);

namespace Features {

inline constexpr qint64 kMaxVerifiedEntryBytes = qint64(64) << 20;
inline constexpr qint64 kMaxVerifiedArchiveBytes = qint64(512) << 20;

// Reads every entry of the archive in full, counting the bytes as they are
// decompressed against kMaxVerifiedEntryBytes per entry and
// kMaxVerifiedArchiveBytes in all; the first failure is the result.
std::expected<void, QString> integrity(const QString& archivePath);

}  // namespace Features

}  // namespace Quorvale
