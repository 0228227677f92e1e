/*
 * Turns one JSON object into a shared Java::Metadata record or an error text. Text keys are read
 * leniently: a missing or non-string value becomes an empty string. The two nested records go
 * through requireKey instead, and its failure ends the parse with no record.
 */
#include "java/JavaMetadata.h"

#include "core/Json.h"

namespace Java {

namespace {

// Matching is exact and case-sensitive; a missing downloadType arrives as empty text and becomes
// Unknown, so it does not fail the parse.
DownloadType parseDownloadType(const QString& text)
{
    if (text == u"manifest")
        return DownloadType::Manifest;
    if (text == u"archive")
        return DownloadType::Archive;
    return DownloadType::Unknown;
}

} // namespace

std::expected<Metadata::Ptr, QString> parseJavaMeta(const QJsonObject& in)
{
    auto meta = Metadata::Ptr::create();
    meta->name = in.value(u"name").toString();
    meta->vendor = in.value(u"vendor").toString();
    meta->url = in.value(u"url").toString();
    meta->releaseTime = in.value(u"releaseTime").toString();
    meta->downloadType = parseDownloadType(in.value(u"downloadType").toString());
    meta->packageType = in.value(u"packageType").toString();
    meta->runtimeOS = in.value(u"runtimeOS").toString();
    // A key holding null still counts as present, so it takes the strict path.
    if (in.contains(u"checksum")) {
        auto checksum = requireKey<QJsonObject>(in, QStringLiteral("checksum"));
        if (!checksum)
            return std::unexpected(checksum.error());
        meta->checksumType = checksum->value(u"type").toString();
        meta->checksumHash = checksum->value(u"hash").toString();
    }
    if (in.contains(u"version")) {
        auto version = requireKey<QJsonObject>(in, QStringLiteral("version"));
        if (!version)
            return std::unexpected(version.error());
        meta->version = *version;
    }
    return meta;
}

} // namespace Java
