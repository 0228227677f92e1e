/*
 * Turns the files of an FTB App instance folder into a Modpack and finds the folder that holds
 * such instances. readInstance reads instance.json, asks readVersionFile when that yields no mod
 * loader, and takes the icon from folder.jpg or, without one, through readIcon. A path has to pass
 * isRegularFile before it is opened. Failures come back as error text, a null icon or an empty
 * path, depending on the function. Where the image header tells its size, an icon keeps just path,
 * offset and format, and the pixels are read from disk again later.
 */
#include "modpacks/ftb_app/FTBAppReaders.h"

#include "core/FileSystem.h"
#include "core/Json.h"
#include "modpacks/ftb_app/DeferredImageIcon.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QPixmap>

namespace FTBImportAPP {

namespace {

// Larger images are refused before decoding; a logo is a small picture.
constexpr int kMaxImageSide = 8192;

// Only regular files are opened: a FIFO or device would block the reader.
bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

// A size the header cannot tell counts as acceptable. A known one has to fit on both sides: 8192
// by 8192 passes, 8193 by 10 does not.
bool sizeIsAcceptable(QImageReader& reader)
{
    const QSize size = reader.size();
    return !size.isValid() || (size.width() <= kMaxImageSide && size.height() <= kMaxImageSide);
}

// The image in a file, `skip` bytes in; null when it is not a regular file,
// is unreadable or too large.
QImage loadImageFile(const QString& file, qint64 skip, const QByteArray& format)
{
    if (!isRegularFile(file))
        return {};
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly) || (skip > 0 && !input.seek(skip)))
        return {};
    // Some format plugins expect the image at the start of their device.
    QBuffer body;
    // readAll starts at the current position, so after the seek the buffer holds the image without
    // the skipped bytes.
    body.setData(input.readAll());
    body.open(QIODevice::ReadOnly);
    QImageReader reader(&body, format);
    return sizeIsAcceptable(reader) ? reader.read() : QImage();
}

// An icon for the image whose bytes are `bytes`, read from `file` at `skip`:
// the header is checked now, the picture decoded when first needed. A null
// icon when the header is unreadable or the image too large.
QIcon imageIcon(const QByteArray& bytes, const QString& file, qint64 skip, const QByteArray& format)
{
    QBuffer body;
    // The data has to be set before the buffer is opened, since QBuffer does not take new data
    // while it is open.
    body.setData(bytes);
    body.open(QIODevice::ReadOnly);
    // With an empty format QImageReader detects the type from the content; readInstance relies on
    // that for folder.jpg.
    QImageReader reader(&body, format);
    if (!reader.canRead())
        return {};
    const QSize size = reader.size();
    if (!size.isValid()) {
        // The format cannot tell its size without decoding: decoded now.
        const QImage image = sizeIsAcceptable(reader) ? reader.read() : QImage();
        return image.isNull() ? QIcon() : QIcon(QPixmap::fromImage(image));
    }
    if (!sizeIsAcceptable(reader))
        return {};
    // QIcon takes ownership of the engine. The lambda holds copies of path, offset and format, so
    // it can run long after this call; if the file has gone by then, loadImageFile gives a null
    // image.
    return QIcon(new DeferredImageIcon(size, [file, skip, format] { return loadImageFile(file, skip, format); }));
}

}  // namespace

// The reference leads to the one stored function, so assigning through it changes what
// findDefaultInstancesPath calls from then on.
std::function<QString()>& homeFolder()
{
    static std::function<QString()> folder = [] { return QDir::homePath(); };
    return folder;
}

// Required keys are read one after the other and the first failure ends the read with its error,
// so a caller gets a complete pack or none. Loader and icon are optional: without them the pack is
// still returned.
std::expected<Modpack, QString> readInstance(QString folder)
{
    Modpack pack;
    pack.path = folder;

    const QString instanceFile = FS::combinePath(folder, QStringLiteral("instance.json"));
    if (!isRegularFile(instanceFile))
        return std::unexpected(QStringLiteral("Couldn't find ftb instance json"));

    const auto document =
        readJsonDocumentFile(QFileInfo(instanceFile).absoluteFilePath(), QStringLiteral("FTB_APP instance JSON file"));
    if (!document)
        return std::unexpected(document.error());
    const QJsonObject object = document->object();
    const auto key = [&object](const char* name) { return QString::fromLatin1(name); };

    auto uuid = requireKey<QString>(object, key("uuid"), key("uuid"));
    if (!uuid)
        return std::unexpected(uuid.error());
    pack.uuid = *uuid;
    auto id = requireKey<int>(object, key("id"), key("id"));
    if (!id)
        return std::unexpected(id.error());
    pack.id = *id;
    auto versionId = requireKey<int>(object, key("versionId"), key("versionId"));
    if (!versionId)
        return std::unexpected(versionId.error());
    pack.versionId = *versionId;
    auto name = requireKey<QString>(object, key("name"), key("name"));
    if (!name)
        return std::unexpected(name.error());
    pack.name = *name;
    auto version = requireKey<QString>(object, key("version"), key("version"));
    if (!version)
        return std::unexpected(version.error());
    pack.version = *version;
    auto mcVersion = requireKey<QString>(object, key("mcVersion"), key("mcVersion"));
    if (!mcVersion)
        return std::unexpected(mcVersion.error());
    pack.mcVersion = *mcVersion;

    // Optional, unlike its neighbours: an absent key leaves an invalid QVariant here instead of an
    // error.
    pack.jvmArgs = object.value(QLatin1String("jvmArgs")).toVariant();

    auto playTime = requireKey<int>(object, key("totalPlayTime"), key("totalPlayTime"));
    if (!playTime)
        return std::unexpected(playTime.error());
    pack.totalPlayTime = *playTime;
    auto modLoader = requireKey<QString>(object, key("modLoader"), key("modLoader"));
    if (!modLoader)
        return std::unexpected(modLoader.error());

    // The text is split at its dashes: "fabric-0.15.0" gives the loader name "fabric" and the
    // version "0.15.0". An empty text, or one without a dash, leaves the loader unset.
    if (!modLoader->isEmpty()) {
        const QStringList parts = modLoader->split(QLatin1Char('-'));
        if (parts.size() >= 2) {
            pack.loaderType = ModPlatform::modLoaderFromName(parts.at(0).toLower());
            pack.loaderVersion = parts.at(1).trimmed();
        }
    }
    // A failure here is logged and not returned, because a pack without a known loader can still
    // be listed.
    if (!pack.loaderType) {
        auto read = readVersionFile(folder, pack.loaderType, pack.loaderVersion);
        if (!read)
            qDebug().noquote() << read.error();
    }

    const QString folderImage = FS::combinePath(folder, QStringLiteral("folder.jpg"));
    // The logo is tried only when folder.jpg is not a regular file. One that is there but cannot
    // be opened or decoded leaves the icon null.
    if (isRegularFile(folderImage)) {
        QFile input(QFileInfo(folderImage).absoluteFilePath());
        if (input.open(QIODevice::ReadOnly))
            pack.icon = imageIcon(input.readAll(), input.fileName(), 0, QByteArray());
    } else {
        pack.icon = readIcon(FS::combinePath(folder, QStringLiteral(".ftbapp"), QStringLiteral("logo")));
    }
    return pack;
}

// Both outputs are written together, at the first target that names one of the four loaders below.
// Success therefore does not mean a loader was found: without such a target the outputs keep their
// old values.
std::expected<void, QString> readVersionFile(QString folder, std::optional<ModPlatform::ModLoaderType>& loader,
                                             QString& loaderVersion)
{
    // The copy below .ftbapp wins; the one directly in the instance folder is the fallback.
    QString file = FS::combinePath(folder, QStringLiteral(".ftbapp"), QStringLiteral("version.json"));
    if (!isRegularFile(file))
        file = FS::combinePath(folder, QStringLiteral("version.json"));
    if (!isRegularFile(file))
        return std::unexpected(QStringLiteral("Couldn't find ftb version json"));

    const auto document = readJsonDocumentFile(QFileInfo(file).absoluteFilePath(), QStringLiteral("FTB_APP version JSON file"));
    if (!document)
        return std::unexpected(document.error());
    const auto targets = requireKey<QJsonArray>(document->object(), QStringLiteral("targets"), QStringLiteral("targets"));
    if (!targets)
        return std::unexpected(targets.error());
    // A malformed target ends the read with an error if it comes before the loader's; those after
    // it are not looked at. A Fabric target with version "0.15.0" sets loader to Fabric and
    // loaderVersion to "0.15.0".
    for (const QJsonValue& element : *targets) {
        const auto target = requireObject(element, QStringLiteral("target"));
        if (!target)
            return std::unexpected(target.error());
        const auto name = requireKey<QString>(*target, QStringLiteral("name"), QStringLiteral("name"));
        if (!name)
            return std::unexpected(name.error());
        const auto version = requireKey<QString>(*target, QStringLiteral("version"), QStringLiteral("version"));
        if (!version)
            return std::unexpected(version.error());
        const ModPlatform::ModLoaderType type = ModPlatform::modLoaderFromName(*name);
        switch (type) {
            case ModPlatform::NeoForge:
            case ModPlatform::Forge:
            case ModPlatform::Fabric:
            case ModPlatform::Quilt:
                loader = type;
                loaderVersion = *version;
                return {};
            default:
                break;
        }
    }
    return {};
}

QIcon readIcon(QString file)
{
    static const QHash<int, QByteArray> formats{ { 0, "png" }, { 1, "jpg" }, { 2, "gif" }, { 3, "webp" } };
    if (!isRegularFile(file))
        return {};
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        return {};
    char code = 0;
    if (!input.getChar(&code)) {
        qDebug() << "Missing FTB image type header at" << file;
        return {};
    }
    // char may be signed, so without the cast a byte of 0xFF would become -1 instead of 255 in the
    // look-up and the log.
    const int type = static_cast<unsigned char>(code);
    if (!formats.contains(type)) {
        qDebug().nospace() << "Don't recognize FTB image type 0x" << Qt::hex << type;
        return {};
    }
    // getChar has consumed the format byte, so readAll returns the image alone. The offset 1 tells
    // the later read from disk to skip that same byte.
    QIcon icon = imageIcon(input.readAll(), file, 1, formats.value(type));
    if (icon.isNull())
        qDebug() << "The FTB image at" << file << "is not valid";
    return icon;
}

// Returns an empty string on each failure. Missing settings are logged as a warning; settings that
// exist but cannot be used are logged as critical.
QString findDefaultInstancesPath()
{
    const QString ftba = FS::combinePath(homeFolder()(), QStringLiteral(".ftba"));
    QString settings = FS::combinePath(ftba, QStringLiteral("storage"), QStringLiteral("settings.json"));
    // The storage folder is looked at first, and bin only when no settings file exists there.
    if (!QFileInfo::exists(settings))
        settings = FS::combinePath(ftba, QStringLiteral("bin"), QStringLiteral("settings.json"));
    if (!QFileInfo::exists(settings)) {
        qWarning() << "The ftb app setings doesn't exist.";
        return {};
    }
    if (!isRegularFile(settings)) {
        qCritical() << "Could not read ftb settings file:" << "not a regular file";
        return {};
    }
    const auto object = readJsonObjectFile(settings, QStringLiteral("Document"));
    if (!object) {
        qCritical() << "Could not read ftb settings file:" << object.error();
        return {};
    }
    const auto location = requireKey<QString>(*object, QStringLiteral("instanceLocation"));
    if (!location) {
        qCritical() << "Could not read ftb settings file:" << location.error();
        return {};
    }
    return *location;
}

}  // namespace FTBImportAPP
