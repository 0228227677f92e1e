/*
 * Fills a TexturePack from pack.txt and pack.png, choosing the zip or the folder reader by the
 * pack's type. Both readers hand the raw bytes to processPackTXT and processPackPNG, which store
 * the results through the pack's locking setters. loadPackImage is a separate way in, used by
 * TexturePack::image() to fetch the picture again without touching the description.
 */
#include "content/TexturePackUtils.h"

#include "content/ContentArchive.h"
#include "content/TexturePack.h"
#include "core/FileSystem.h"

#include <QDebug>
#include <QImage>

namespace TexturePackUtils {

namespace {

std::optional<QByteArray> readFolderFile(const TexturePack& pack, const QString& name)
{
    return ContentArchive::readRegularFile(FS::combinePath(pack.fileinfo().filePath(), name));
}

void warnInvalidType()
{
    qWarning() << "Invalid type for resource pack parse task!";
}

}  // namespace

bool process(TexturePack& pack, ProcessingLevel level)
{
    switch (pack.type()) {
    case ResourceLayout::ZIPFILE:
        return processZIP(pack, level);
    case ResourceLayout::FOLDER:
        return processFolder(pack, level);
    default:
        warnInvalidType();
        return false;
    }
}

bool processZIP(TexturePack& pack, ProcessingLevel level)
{
    bool txtSeen = false;
    bool pngSeen = false;
    // The callback returns true to end the walk, false to go on, or an error to abort it. With
    // pack.png ahead of pack.txt, the icon returns false and the text then returns true, so later
    // entries are not visited.
    auto walked = ContentArchive::walk(pack.fileinfo().filePath(), [&](ContentArchive::Entry& entry)
                                                                       -> std::expected<bool, QString> {
        const QByteArrayView name = entry.rawName();
        // Names are compared byte for byte, so "Pack.txt" or "sub/pack.txt" does not match. The
        // flag makes a second entry of the same name fall through to skip().
        if (!txtSeen && name == QByteArrayView("pack.txt")) {
            txtSeen = true;
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            processPackTXT(pack, std::move(*data));
            return pngSeen || level == ProcessingLevel::BasicInfoOnly;
        }
        // Read at both levels: an icon ahead of pack.txt is met first.
        if (!pngSeen && name == QByteArrayView("pack.png")) {
            pngSeen = true;
            auto data = entry.readAll();
            if (!data)
                return std::unexpected(data.error());
            if (!processPackPNG(pack, std::move(*data)))
                return std::unexpected(QStringLiteral("Could not parse texture pack png"));
            return txtSeen;
        }
        // An entry that is not read has to be skipped to get past its data.
        if (auto skipped = entry.skip(); !skipped)
            return std::unexpected(skipped.error());
        return false;
    });
    // An error from any callback, a broken icon included, makes the whole pack fail.
    return walked.has_value();
}

bool processFolder(TexturePack& pack, ProcessingLevel level)
{
    std::optional<QByteArray> txt = readFolderFile(pack, QStringLiteral("pack.txt"));
    if (!txt)
        return false;
    processPackTXT(pack, std::move(*txt));
    // Basic info stops before the icon, so a missing pack.png matters at the full level alone.
    if (level == ProcessingLevel::BasicInfoOnly)
        return true;
    std::optional<QByteArray> png = readFolderFile(pack, QStringLiteral("pack.png"));
    return png && processPackPNG(pack, std::move(*png));
}

bool processPackTXT(TexturePack& pack, QByteArray&& rawData)
{
    // Empty text is accepted here; valid() is what turns such a pack down.
    pack.setDescription(QString::fromUtf8(rawData));
    return true;
}

bool processPackPNG(TexturePack& pack, QByteArray&& rawData)
{
    // No format is named, so Qt detects it from the bytes and not from the file name.
    const QImage image = QImage::fromData(rawData);
    if (image.isNull()) {
        qWarning() << "Failed to parse pack.png.";
        return false;
    }
    pack.setImage(image);
    return true;
}

bool validate(const QFileInfo& file)
{
    // The temporary pack has an empty description, so valid() passes only if pack.txt supplied
    // one.
    TexturePack pack(file);
    return process(pack, ProcessingLevel::BasicInfoOnly) && pack.valid();
}

void loadPackImage(TexturePack* pack)
{
    std::optional<QByteArray> data;
    switch (pack->type()) {
    case ResourceLayout::ZIPFILE:
        // A read error leaves data empty, and the warning at the end covers it.
        if (auto read = ContentArchive::readFile(pack->fileinfo().filePath(), QStringLiteral("pack.png")))
            data = std::move(*read);
        break;
    case ResourceLayout::FOLDER:
        data = readFolderFile(*pack, QStringLiteral("pack.png"));
        break;
    default:
        warnInvalidType();
        return;
    }
    if (!data || !processPackPNG(*pack, std::move(*data)))
        qWarning() << "Texture pack at" << pack->fileinfo().filePath() << "does not have a valid pack.png";
}

}  // namespace TexturePackUtils
