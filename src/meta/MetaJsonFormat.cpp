/*
 * Checks the format version, reads the required keys and hands the result to the target's merge,
 * returning the first error as text. parseVersionList and parseVersion share parseCommonVersion
 * for the fields both files carry. Optional texts and flags that are absent or of another type
 * become empty or false.
 */
#include "meta/MetaJsonFormat.h"

#include "core/Json.h"
#include "meta/MetaIndex.h"
#include "meta/MetaVersionList.h"
#include "meta/Require.h"
#include "meta/VersionFileFormat.h"

#include <QDateTime>
#include <QJsonDocument>

namespace Meta {

std::expected<void, QString> parseIndex(const QJsonObject& obj, Index* target)
{
    if (auto format = parseFormatVersion(obj, true); !format)
        return std::unexpected(format.error());
    auto packages = requireKeyList<QJsonObject>(obj, QStringLiteral("packages"));
    if (!packages)
        return std::unexpected(packages.error());

    QList<VersionList::Ptr> lists;
    lists.reserve(packages->size());
    for (const QJsonObject& package : *packages) {
        auto uid = requireKey<QString>(package, QStringLiteral("uid"));
        if (!uid)
            return std::unexpected(uid.error());
        auto list = std::make_shared<VersionList>(*uid);
        list->setName(package.value(u"name").toString());
        list->setSha256(package.value(u"sha256").toString());
        lists.append(list);
    }
    // The temporary index is only a carrier: the target keeps the list objects of packages it does
    // not know yet and updates the others.
    target->merge(std::make_shared<Index>(lists));
    return {};
}

std::expected<void, QString> parseVersionList(const QJsonObject& obj, VersionList* target)
{
    if (auto format = parseFormatVersion(obj, true); !format)
        return std::unexpected(format.error());
    auto uid = requireKey<QString>(obj, QStringLiteral("uid"));
    if (!uid)
        return std::unexpected(uid.error());
    auto entries = requireKeyList<QJsonObject>(obj, QStringLiteral("versions"));
    if (!entries)
        return std::unexpected(entries.error());

    QList<Version::Ptr> versions;
    versions.reserve(entries->size());
    // The file's uid is applied to each entry. setProvidesRecommendations lets mergeFromList take
    // over the recommended flag, including a change to false; parseVersion makes no such call for
    // a version file.
    for (const QJsonObject& entry : *entries) {
        auto version = parseCommonVersion(*uid, entry);
        if (!version)
            return std::unexpected(version.error());
        (*version)->setProvidesRecommendations();
        versions.append(*version);
    }
    auto list = std::make_shared<VersionList>(*uid);
    list->setName(obj.value(u"name").toString());
    list->setVersions(versions);
    target->merge(list);
    return {};
}

std::expected<Version::Ptr, QString> parseCommonVersion(const QString& uid, const QJsonObject& obj)
{
    auto versionText = requireKey<QString>(obj, QStringLiteral("version"));
    if (!versionText)
        return std::unexpected(versionText.error());
    auto timeText = requireKey<QString>(obj, QStringLiteral("releaseTime"));
    if (!timeText)
        return std::unexpected(timeText.error());
    // A time that does not parse is stored as 0.
    const QDateTime time = QDateTime::fromString(*timeText, Qt::ISODate);
    // Whole seconds, as Version::time multiplies by 1000 again: 60500 ms is stored as 60. A text
    // without an offset counts as local time.
    const qint64 seconds = time.isValid() ? time.toMSecsSinceEpoch() / 1000 : 0;

    auto version = std::make_shared<Version>(uid, *versionText);
    version->setTime(seconds);
    version->setType(obj.value(u"type").toString());
    version->setRecommended(obj.value(u"recommended").toBool(false));
    version->setVolatile(obj.value(u"volatile").toBool(false));

    // Both sets are collected first because setRequires replaces the two together and emits one
    // signal.
    RequireSet required;
    RequireSet conflicts;
    if (auto read = parseRequires(obj, &required, QStringLiteral("requires")); !read)
        return std::unexpected(read.error());
    if (auto read = parseRequires(obj, &conflicts, QStringLiteral("conflicts")); !read)
        return std::unexpected(read.error());
    version->setRequires(required, conflicts);

    // An empty checksum is not passed on; mergeFromList likewise keeps the known one, so a file
    // without the key does not erase it.
    const QString sha256 = obj.value(u"sha256").toString();
    if (!sha256.isEmpty())
        version->setSha256(sha256);
    return version;
}

std::expected<void, QString> parseVersion(const QJsonObject& obj, Version* target)
{
    if (auto format = parseFormatVersion(obj, true); !format)
        return std::unexpected(format.error());
    auto uid = requireKey<QString>(obj, QStringLiteral("uid"));
    if (!uid)
        return std::unexpected(uid.error());
    auto version = parseCommonVersion(*uid, obj);
    if (!version)
        return std::unexpected(version.error());

    // The same form as Version::localFilename. Giving both values to one arg call keeps a "%2"
    // inside the uid from being replaced by the version.
    const QString filename = QStringLiteral("%1/%2.json").arg(*uid, (*version)->version());
    auto file = versionFileFromJson(QJsonDocument(obj), filename, obj.contains(u"order"));
    if (!file)
        return std::unexpected(file.error());
    (*version)->setData(*file);
    // Comes after setData, because Version::merge takes the data over only if it is set at that
    // moment.
    target->merge(*version);
    return {};
}

}  // namespace Meta
