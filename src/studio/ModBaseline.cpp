/*
 * Compares the mods of an audit with the snapshot kept in a store object and logs the differences.
 * recordModBaseline builds a new snapshot from the audit and the files on disk, checks it against
 * the old one in both directions, and puts the snapshot and the trimmed history back into the
 * object it was given. Its entries go through appendModHistory, so they share one shape and a UTC
 * time.
 */
#include "studio/ModBaseline.h"

#include <QDateTime>
#include <QFileInfo>

namespace Quorvale::Studio {

namespace {

constexpr qsizetype kHistoryLimit = 500;

}  // namespace

void appendModHistory(QJsonArray& history, const QString& action, const QString& file)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    entry.insert(QStringLiteral("action"), action);
    entry.insert(QStringLiteral("file"), file);
    history.append(entry);
}

void recordModBaseline(QJsonObject& store, const ModAudit& audit, const QString& gameRoot)
{
    const QJsonObject old = store.value(QLatin1String("modBaseline")).toObject();
    QJsonObject baseline;
    for (const AuditedMod& mod : audit.mods) {
        const QFileInfo info(gameRoot + QStringLiteral("/mods/") + mod.fileName);
        baseline.insert(mod.fileName,
                        QJsonObject{ { QStringLiteral("version"), mod.version },
                                     { QStringLiteral("size"), qint64(info.size()) },
                                     { QStringLiteral("modified"),
                                       info.lastModified().toUTC().toString(Qt::ISODateWithMs) } });
    }
    QJsonArray history = store.value(QLatin1String("modHistory")).toArray();
    // Asks for the key, not for content: a baseline of zero mods still counts, so the first jar
    // added later is logged as new.
    if (store.contains(QLatin1String("modBaseline"))) {
        for (auto it = baseline.begin(); it != baseline.end(); ++it) {
            // A file counts as changed when its version, size or modification time differs from
            // the old entry.
            if (!old.contains(it.key()))
                appendModHistory(history, QStringLiteral("Detected new file"), it.key());
            else if (old.value(it.key()) != it.value())
                appendModHistory(history, QStringLiteral("Detected changed file"), it.key());
        }
        for (auto it = old.begin(); it != old.end(); ++it)
            if (!baseline.contains(it.key()))
                appendModHistory(history, QStringLiteral("Detected removed file"), it.key());
    } else {
        appendModHistory(history, QStringLiteral("Audit baseline created"),
                         QString::number(baseline.size()) + QStringLiteral(" files"));
    }
    // Drops from the front, where the oldest entries are: 498 kept plus 5 new make 503, so three
    // go.
    while (history.size() > kHistoryLimit)
        history.removeFirst();
    store.insert(QStringLiteral("modBaseline"), baseline);
    store.insert(QStringLiteral("modHistory"), history);
}

}  // namespace Quorvale::Studio
