/*
 * Turns manifest JSON into a list of entries, or into a message about the first thing it refuses;
 * no partial list is returned. One pass over "files" checks each path, fills an entry by its type
 * and collects the paths of links. A second pass then refuses entries that have a link among their
 * parent folders, using the complete set of links, so the result does not depend on entry order.
 * Paths are judged as text alone, without looking at the disk.
 */
#include "javainstall/RuntimeManifest.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

namespace Java {

namespace {
// A relative path that stays inside its root, in its plain form.
bool isPlainRelativePath(const QString& path)
{
    // A leading slash would make the path absolute, and a NUL would cut the name short in C file
    // calls.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)))
        return false;
    // The split keeps empty parts, so "a//b" and "a/" are refused as well. "a/../b" is refused
    // although it stays inside, while a name like "..a" passes.
    for (const QString& segment : path.split(QLatin1Char('/'))) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return false;
    }
    return true;
}

// Where a link's target text leads, relative to the root; empty when outside.
QString linkDestination(const QString& linkPath, const QString& target)
{
    // An empty target gets the same empty answer as one that leads outside, so the caller needs a
    // single test.
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return {};
    const qsizetype slash = linkPath.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : linkPath.left(slash);
    // The target counts from the link's own folder: for "lib/a/x", "../b" becomes "lib/a/../b" and
    // then "lib/b", while "../../../b" becomes "../b".
    const QString joined = QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
    // Cleaning leaves a ".." of a relative path only at its front, so looking at the start is
    // enough. The slash in "../" keeps names such as "..b" allowed.
    if (joined == QLatin1String("..") || joined.startsWith(QLatin1String("../")) || joined.startsWith(QLatin1Char('/')))
        return {};
    return joined;
}
}  // namespace

std::expected<RuntimeManifest, QString> RuntimeManifest::parse(const QByteArray& json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        return std::unexpected(QObject::tr("The Java runtime manifest is not valid JSON: %1").arg(error.errorString()));
    // A document that parses is an object or an array.
    if (!document.isObject())
        return std::unexpected(QObject::tr("The Java runtime manifest is a JSON array, not an object."));
    const QJsonValue files = document.object().value(QStringLiteral("files"));
    // A missing "files" key gives an undefined value, which fails this test just like a value of
    // the wrong type.
    if (!files.isObject())
        return std::unexpected(QObject::tr("The Java runtime manifest has no file list."));

    static const QRegularExpression sha1Pattern(QStringLiteral("^[0-9a-fA-F]{40}$"));
    RuntimeManifest manifest;
    QSet<QString> links;
    const QJsonObject list = files.toObject();
    for (auto it = list.begin(); it != list.end(); ++it) {
        const QString path = it.key();
        if (!isPlainRelativePath(path))
            return std::unexpected(QObject::tr("The Java runtime manifest names a path outside its folder: %1").arg(path));
        // A value that is not an object becomes an empty one, so its type is empty and it ends in
        // the unknown type refusal below.
        const QJsonObject object = it.value().toObject();
        const QString type = object.value(QStringLiteral("type")).toString();
        Entry entry;
        entry.path = path;
        if (type == QLatin1String("directory")) {
            entry.kind = Kind::Directory;
        } else if (type == QLatin1String("file")) {
            entry.kind = Kind::File;
            // A missing level in this chain yields an empty object, so it shows up as an empty url
            // and is refused there.
            const QJsonObject raw =
                object.value(QStringLiteral("downloads")).toObject().value(QStringLiteral("raw")).toObject();
            entry.url = raw.value(QStringLiteral("url")).toString();
            entry.sha1 = raw.value(QStringLiteral("sha1")).toString();
            // A missing or non-integer size becomes -1 and is refused below; 0 is valid, for an
            // empty file.
            entry.size = raw.value(QStringLiteral("size")).toInteger(-1);
            entry.executable = object.value(QStringLiteral("executable")).toBool();
            if (entry.url.isEmpty())
                return std::unexpected(QObject::tr("The Java runtime manifest has no download for %1").arg(path));
            // Only web addresses: "file:" and the like would read this machine's own files.
            const QUrl url(entry.url);
            const QString scheme = url.scheme().toLower();
            if (!url.isValid() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")) || url.host().isEmpty())
                return std::unexpected(
                    QObject::tr("The Java runtime manifest has a download for %1 that is not a web address.").arg(path));
            if (entry.size < 0)
                return std::unexpected(QObject::tr("The Java runtime manifest has no valid size for %1").arg(path));
            if (!sha1Pattern.match(entry.sha1).hasMatch())
                return std::unexpected(QObject::tr("The Java runtime manifest has no valid SHA-1 for %1").arg(path));
        } else if (type == QLatin1String("link")) {
            entry.kind = Kind::Link;
            entry.target = object.value(QStringLiteral("target")).toString();
            // The destination is only tested here. The entry keeps the raw target text, still
            // relative to the link's folder.
            if (linkDestination(path, entry.target).isEmpty())
                return std::unexpected(
                    QObject::tr("The Java runtime manifest has a link leading outside its folder: %1").arg(path));
            links.insert(path);
        } else {
            // One unknown type fails the whole manifest; skipping it would give an incomplete
            // runtime.
            return std::unexpected(QObject::tr("The Java runtime manifest has an entry of unknown type \"%1\": %2")
                                       .arg(type, path));
        }
        manifest.entries.append(entry);
    }

    // Nothing may be placed through a link: where it would land depends on the
    // link, not on its own path.
    for (const Entry& entry : manifest.entries) {
        // Visits each parent folder: for "a/b/c" it looks up "a" and then "a/b". The full path is
        // not looked up, so a link is not refused on its own account.
        for (qsizetype slash = entry.path.indexOf(QLatin1Char('/')); slash >= 0;
             slash = entry.path.indexOf(QLatin1Char('/'), slash + 1)) {
            if (links.contains(entry.path.left(slash)))
                return std::unexpected(
                    QObject::tr("The Java runtime manifest places %1 below a link.").arg(entry.path));
        }
    }
    return manifest;
}

}  // namespace Java
