/*
 * Decides whether a cached download needs the network at all, and turns the reply's headers into
 * the entry's new freshness data. initCache works on the request before it goes out: it can
 * refuse, report the entry as Satisfied, or add conditions taken from the entry. finalizeCache
 * reads the reply and hands the entry to the metacache; the ETag and timestamp it stores are what
 * a later initCache sends back.
 */
#include "net/MetaCacheSink.h"

#include "net/Environment.h"
#include "net/HttpDate.h"
#include "net/NetLogging.h"

#include <QDateTime>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>

namespace Net {

// The base is initialized before the members, so the path is read before `entry` is moved from.
// Inside the body that name means the moved-from parameter, not the member.
MetaCacheSink::MetaCacheSink(MetaEntryPtr entry, ChecksumValidator* md5Validator, bool isEternal)
    : FileSink(entry->getFullPath()), entry(std::move(entry)), md5Validator(md5Validator), isEternal(isEternal)
{
    addValidator(md5Validator);
}

bool MetaCacheSink::hasLocalData()
{
    return FileSink::hasLocalData();
}

std::expected<Sink::StartState, QString> MetaCacheSink::initCache(QNetworkRequest& request)
{
    // Without a base folder, or with a path that leaves it, there is nowhere
    // safe to write.
    if (entry->basePath.isEmpty())
        return std::unexpected(QStringLiteral("Unknown cache base: %1").arg(entry->baseId));
    if (filename.isEmpty())
        return std::unexpected(QStringLiteral("Cache path is outside its folder: %1").arg(entry->relativePath));

    // Tested after the path checks, so even a fresh entry fails when its path is unusable.
    if (!entry->isStale())
        return StartState::Satisfied;

    // A missing or empty file must be fetched in full: a 304 carries no body and would leave
    // nothing to use.
    const QFileInfo info(filename);
    if (info.exists() && info.size() > 0) {
        if (!entry->remoteChangedTimestamp.isEmpty())
            request.setRawHeader("If-Modified-Since", entry->remoteChangedTimestamp.toLatin1());
        if (!entry->etag.isEmpty())
            request.setRawHeader("If-None-Match", entry->etag.toLatin1());
    }
    return StartState::Proceed;
}

std::expected<void, QString> MetaCacheSink::finalizeCache(QNetworkReply& reply)
{
    // With no data written, as after a 304, the hash would not describe the file on disk, so the
    // stored sum stays.
    if (wroteAnyData && md5Validator)
        entry->md5sum = QString::fromLatin1(md5Validator->hash().toHex());

    // A 304 speaks about the file we already hold: without an ETag of its own
    // it leaves the stored one in force.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.hasRawHeader("ETag"))
        entry->etag = QString::fromLatin1(reply.rawHeader("ETag"));
    else if (status != 304)
        entry->etag.clear();

    if (reply.hasRawHeader("Last-Modified"))
        entry->remoteChangedTimestamp = QString::fromLatin1(reply.rawHeader("Last-Modified"));

    entry->localChangedTimestamp =
        QFileInfo(filename).fileTime(QFileDevice::FileModificationTime).toUTC().toMSecsSinceEpoch();

    // The first match wins: eternal, then Cache-Control, then Expires. "public, max-age=300" gives
    // 300; "no-cache" gives 0 even when Expires is also present.
    if (isEternal) {
        qCDebug(taskMetaCacheLogC) << "Adding eternal cache entry:" << entry->getFullPath();
        entry->eternal = true;
    } else if (reply.hasRawHeader("Cache-Control")) {
        const QString header = QString::fromLatin1(reply.rawHeader("Cache-Control"));
        qCDebug(taskMetaCacheLogC) << "Parsing 'Cache-Control' header with" << header;
        static const QRegularExpression maxAgeExpr(QStringLiteral("max-age=([0-9]+)"));
        const auto match = maxAgeExpr.match(header);
        entry->maxAge = match.hasMatch() ? match.captured(1).toLongLong() : 0;
    } else if (reply.hasRawHeader("Expires")) {
        const QByteArray header = reply.rawHeader("Expires");
        qCDebug(taskMetaCacheLogC) << "Parsing 'Expires' header with" << header;
        // An Expires that does not parse means "already expired".
        const auto when = parseHttpDate(header);
        // Seconds left by the local clock, negative once the date has passed.
        entry->maxAge = when ? when->toSecsSinceEpoch() - QDateTime::currentSecsSinceEpoch() : 0;
    } else {
        entry->maxAge = 604800;
    }

    if (reply.hasRawHeader("Age")) {
        const QByteArray header = reply.rawHeader("Age");
        qCDebug(taskMetaCacheLogC) << "Parsing 'Age' header with" << header;
        bool ok = false;
        const qint64 age = header.trimmed().toLongLong(&ok, 10);
        entry->currentAge = ok ? age : 0;
    } else {
        entry->currentAge = 0;
    }

    // Cleared before the update, so the metacache receives the entry already marked fresh.
    entry->stale = false;
    if (auto* cache = Environment::get()->metacache())
        cache->updateEntry(entry);
    return {};
}

}  // namespace Net
