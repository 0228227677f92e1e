/*
 * Turns a pack's JSON index into typed lists of required and optional files, and checks pack
 * targets, file paths and download addresses. readIndexFile owns the PackIndex while readInto
 * fills it step by step, stopping at the first error, which travels up as text. The target check
 * runs last, and only when pack data is wanted. checkFilePaths is not part of reading, so whoever
 * gathers the final set of paths has to call it. Nothing is kept between calls.
 */
#include "modpacks/modrinth/PackFile.h"

#include "core/Json.h"
#include "core/StringUtils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QHash>
#include <QJsonArray>

#include <utility>

namespace Modrinth {

// Compares the Minecraft version as exact text, so "1.21.1" is refused. A value that is not a
// string reads as empty and is refused too.
QString checkPackTarget(const QJsonObject& dependencies)
{
    const QString refused = QStringLiteral("Modpack must target Minecraft 1.21.11 with Fabric Loader.");
    if (dependencies.value(QStringLiteral("minecraft")).toString() != QLatin1String("1.21.11"))
        return refused;
    if (dependencies.value(QStringLiteral("fabric-loader")).toString().isEmpty())
        return refused;
    // Only the key counts here: an extra "forge" entry is refused even when its value is empty.
    for (auto it = dependencies.constBegin(); it != dependencies.constEnd(); ++it) {
        if (it.key() != QLatin1String("minecraft") && it.key() != QLatin1String("fabric-loader"))
            return QStringLiteral("Unsupported modpack loader or dependency: %1").arg(escapeControlCharacters(it.key()));
    }
    return {};
}

// Works in two passes, because a file that doubles as a folder may stand later in the list than
// the files below it. The table of cleaned paths has to be complete before the parent folders are
// looked up.
QString checkFilePaths(const QStringList& paths)
{
    const auto text = [](const char* source) { return QCoreApplication::translate("ModrinthCreationTask", source); };
    QStringList cleanedPaths;
    QHash<QString, QString> written;  // cleaned path -> as the index writes it
    for (const QString& path : paths) {
        // Tested on the raw path, since cleaning would hide the problem: "mods/" would become
        // "mods" and pass for a file. An empty path also ends up here.
        const QString last = path.section(QLatin1Char('/'), -1);
        if (last.isEmpty() || last == QLatin1String(".") || last == QLatin1String(".."))
            return text("The index names the folder %1 as a file.").arg(escapeControlCharacters(path));
        const QString cleaned = QDir::cleanPath(path);
        // "mods/./a.jar" and "mods//a.jar" both clean to "mods/a.jar", so the second one is
        // refused.
        if (written.contains(cleaned))
            return text("The index lists more than one file at %1.").arg(escapeControlCharacters(cleaned));
        written.insert(cleaned, path);
        cleanedPaths << cleaned;
    }
    for (const QString& cleaned : std::as_const(cleanedPaths)) {
        // Visits each parent folder from the inside out: "config/a/b.txt" looks up "config/a",
        // then "config". Stopping at slash 0 also keeps slash - 1 from going negative, which
        // lastIndexOf would count from the end of the text.
        for (qsizetype slash = cleaned.lastIndexOf(QLatin1Char('/')); slash > 0;
             slash = cleaned.lastIndexOf(QLatin1Char('/'), slash - 1)) {
            const auto folder = written.constFind(cleaned.left(slash));
            if (folder != written.cend())
                return text("The index lists %1 as a file and as the folder of %2.")
                    .arg(escapeControlCharacters(*folder), escapeControlCharacters(written.value(cleaned)));
        }
    }
    return {};
}

bool isUsableDownload(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // QUrl gives the scheme in lower case, so an address typed with "HTTPS" passes as well.
    const QString scheme = url.scheme();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

namespace {

// Checks length and characters before decoding, because QByteArray::fromHex skips characters that
// are not hex digits and would quietly return a shorter digest.
bool isHexDigest(const QString& text, qsizetype digits)
{
    if (text.size() != digits)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

// Writes straight into index, so after an error it still holds whatever came before. The order is
// pack name, then files, then dependencies.
std::expected<void, QString> readInto(PackIndex& index, const QString& path, bool takePackData)
{
    const QString label = QStringLiteral("modrinth.index.json");
    auto root = readJsonObjectFile(path, label);
    if (!root)
        return std::unexpected(root.error());
    auto format = requireKey<int>(*root, QStringLiteral("formatVersion"), label);
    if (!format)
        return std::unexpected(format.error());
    if (*format != 1)
        return std::unexpected(QStringLiteral("Unknown format version: %1").arg(*format));
    auto game = requireKey<QString>(*root, QStringLiteral("game"), label);
    if (!game)
        return std::unexpected(game.error());
    if (*game != QLatin1String("minecraft"))
        return std::unexpected(QStringLiteral("Unknown game: ") + *game);
    if (takePackData) {
        // A missing version id or name is no error; the field stays empty.
        index.versionId = root->value(QStringLiteral("versionId")).toString();
        index.name = root->value(QStringLiteral("name")).toString();
    }
    // Gives a "files" value of the wrong type its own message; an absent key is left to
    // requireKeyList.
    if (root->contains(QStringLiteral("files")) && !root->value(QStringLiteral("files")).isArray())
        return std::unexpected(QStringLiteral("The index's 'files' is not a list of files"));
    auto files = requireKeyList<QJsonObject>(*root, QStringLiteral("files"), label);
    if (!files)
        return std::unexpected(files.error());
    // One malformed entry rejects the whole index. Only an entry the client does not support is
    // passed over.
    for (const QJsonObject& entry : std::as_const(*files)) {
        auto filePath = requireKey<QString>(entry, QStringLiteral("path"));
        if (!filePath)
            return std::unexpected(filePath.error());
        PackFile file;
        // Backslashes become slashes first, because checkFilePaths splits on "/" alone.
        file.path = filePath->replace(QLatin1Char('\\'), QLatin1Char('/'));
        const QString shown = escapeControlCharacters(file.path);
        // A field of the wrong type is a malformed index, not a missing one.
        for (const auto& [key, wanted] : { std::pair{ "env", QJsonValue::Object }, std::pair{ "downloads", QJsonValue::Array },
                                           std::pair{ "fileSize", QJsonValue::Double } }) {
            // An absent key is undefined and passes, but an explicit JSON null has a type of its
            // own and is refused.
            const QJsonValue value = entry.value(QLatin1String(key));
            if (!value.isUndefined() && value.type() != wanted)
                return std::unexpected(QStringLiteral("The '%1' of %2 is not %3")
                                           .arg(QLatin1String(key), shown,
                                                wanted == QJsonValue::Object  ? QStringLiteral("an object")
                                                : wanted == QJsonValue::Array ? QStringLiteral("a list")
                                                                              : QStringLiteral("a number")));
        }
        if (entry.contains(QStringLiteral("fileSize"))) {
            const double size = entry.value(QStringLiteral("fileSize")).toDouble();
            // JSON numbers arrive as doubles, so 1.5 is caught by the round trip through qint64: 1
            // is not 1.5. Refusing negative sizes keeps -1 free to mean that none was given.
            if (size < 0 || size != double(qint64(size)) || size > 9007199254740992.0)
                return std::unexpected(QStringLiteral("The 'fileSize' of %1 is not a whole number of bytes").arg(shown));
            file.fileSize = qint64(size);
        }
        bool optional = false;
        const QJsonObject env = entry.value(QStringLiteral("env")).toObject();
        // Without "env", or with an empty one, the file is required. A filled "env" that lacks a
        // "client" text counts as unsupported, so one naming only "server" is skipped, before its
        // hashes are looked at. Any other value than "optional" means required.
        if (!env.isEmpty()) {
            const QString client = env.value(QStringLiteral("client")).toString(QStringLiteral("unsupported"));
            if (client == QLatin1String("unsupported"))
                continue;
            optional = client == QLatin1String("optional");
        }
        auto hashes = requireKey<QJsonObject>(entry, QStringLiteral("hashes"));
        if (!hashes)
            return std::unexpected(hashes.error());
        auto sha512 = requireKey<QString>(*hashes, QStringLiteral("sha512"));
        if (!sha512)
            return std::unexpected(sha512.error());
        // Anything but a whole digest would let a file through unchecked.
        if (!isHexDigest(*sha512, 128))
            return std::unexpected(QStringLiteral("'sha512' is not a SHA-512 digest"));
        // The 128 hex digits become the 64 raw bytes of the digest.
        file.hash = QByteArray::fromHex(sha512->toLatin1());
        file.hashAlgorithm = QCryptographicHash::Sha512;
        // SHA-1 may be left out, leaving the field empty, but one that is present and malformed is
        // an error.
        if (hashes->contains(QStringLiteral("sha1"))) {
            const QJsonValue sha1 = hashes->value(QStringLiteral("sha1"));
            if (!sha1.isString() || !isHexDigest(sha1.toString(), 40))
                return std::unexpected(QStringLiteral("The 'sha1' of %1 is not a SHA-1 digest").arg(shown));
            file.sha1 = QByteArray::fromHex(sha1.toString().toLatin1());
        }

        const QJsonArray downloads = entry.value(QStringLiteral("downloads")).toArray();
        const QString lastText = downloads.isEmpty() ? QString() : downloads.last().toString();
        for (const QJsonValue& value : downloads) {
            const QString text = value.toString();
            const bool isLast = text == lastText;
            const QUrl url(text, QUrl::TolerantMode);
            // Usable addresses queue up in index order and others are logged. An ftp address
            // followed by an https one leaves just the https one; an ftp address alone rejects the
            // index.
            if (isUsableDownload(url)) {
                file.downloads.enqueue(url);
                continue;
            }
            qDebug() << QStringLiteral("Download URL (%1) for %2 is not a correctly formatted URL")
                            .arg(escapeControlCharacters(text), shown);
            if (isLast && file.downloads.isEmpty())
                return std::unexpected(
                    QObject::tr("Download URL for %1 is not a correctly formatted URL").arg(shown));
        }
        // The flag and the choice of list must agree. Each list keeps the order of the index.
        file.required = !optional;
        if (optional)
            index.optional.push_back(std::move(file));
        else
            index.required.push_back(std::move(file));
    }
    // Running this after the files means that a refused target still leaves the file lists filled
    // for a caller that asked for the partial result. The versions are copied only once the gate
    // has passed, so they stay empty on refusal.
    if (takePackData) {
        auto dependencies = requireKey<QJsonObject>(*root, QStringLiteral("dependencies"), label);
        if (!dependencies)
            return std::unexpected(dependencies.error());
        const QString refusal = checkPackTarget(*dependencies);
        if (!refusal.isEmpty())
            return std::unexpected(refusal);
        index.minecraftVersion = dependencies->value(QStringLiteral("minecraft")).toString();
        index.fabricVersion = dependencies->value(QStringLiteral("fabric-loader")).toString();
    }
    return {};
}

}  // namespace

// On success *partial is left untouched. Without takePackData the version id, name and both
// versions in the result are empty.
std::expected<PackIndex, QString> readIndexFile(const QString& path, bool takePackData, PackIndex* partial)
{
    PackIndex index;
    auto result = readInto(index, path, takePackData);
    if (!result) {
        if (partial)
            *partial = std::move(index);
        return std::unexpected(result.error());
    }
    return index;
}

}  // namespace Modrinth
