/*
 * Keeps the images of one icon key in slots that follow the source priority and answers which of
 * them is shown. The replace methods fill a slot and move current up when the new source ranks
 * higher; name lookups aside, the getters read through current, so it has to name a filled slot or
 * None. The IconFiles functions hold no state and share one suffix list for matching files and for
 * the dialog.
 */
#include "instances/InstanceIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <cstddef>

namespace {

bool validSlot(IconSourceType source)
{
    // None is 4 and 3 is the slot count, so both fall outside the range and cannot index the
    // three-element array.
    return source >= IconSourceType::BuiltIn && source <= IconSourceType::File;
}

std::size_t slot(IconSourceType source)
{
    return static_cast<std::size_t>(source);
}

} // namespace

QString InstanceIcon::name() const
{
    return displayName.isEmpty() ? key : displayName;
}

QString InstanceIcon::getFilePath() const
{
    if (!validSlot(current))
        return {};
    return images[slot(current)].filename;
}

bool InstanceIcon::has(IconSourceType source) const
{
    return validSlot(source) && images[slot(source)].present();
}

QIcon InstanceIcon::icon() const
{
    if (!validSlot(current))
        return {};
    const InstanceIconImage& image = images[slot(current)];
    if (!image.icon.isNull())
        return image.icon;
    return QIcon::fromTheme(image.themeKey);
}

void InstanceIcon::replace(IconSourceType source, const QIcon& image, const QString& path)
{
    if (!validSlot(source))
        return;
    images[slot(source)].icon = image;
    images[slot(source)].filename = path;
    images[slot(source)].themeKey.clear();
    // None has the value 4, so "current < source" would be false for an icon without images; it
    // needs its own test. Filling Intermediate (1) while File (2) is current changes the slot but
    // not the shown image.
    if (current == IconSourceType::None || current < source)
        current = source;
}

void InstanceIcon::replace(IconSourceType source, const QString& themeKey)
{
    if (!validSlot(source))
        return;
    images[slot(source)].themeKey = themeKey;
    // icon() prefers a non-null image to the theme key, so an old image left here would hide the
    // new key.
    images[slot(source)].icon = QIcon();
    images[slot(source)].filename.clear();
    if (current == IconSourceType::None || current < source)
        current = source;
}

void InstanceIcon::remove(IconSourceType source)
{
    if (!validSlot(source))
        return;
    images[slot(source)].icon = QIcon();
    images[slot(source)].filename.clear();
    // The index is signed so that the loop can end below 0.
    for (int i = static_cast<int>(source); i >= 0; --i) {
        if (images[static_cast<std::size_t>(i)].present()) {
            current = static_cast<IconSourceType>(i);
            return;
        }
    }
    current = IconSourceType::None;
}

const QStringList& IconFiles::suffixes()
{
    static const QStringList list{ "svg", "png", "ico", "gif", "jpg", "jpeg", "webp" };
    return list;
}

bool IconFiles::isIconSuffix(const QString& suffix)
{
    return suffixes().contains(suffix, Qt::CaseSensitive);
}

QString IconFiles::findIconFile(const QString& folder, const QString& name)
{
    // Entries come unsorted: with both "x.svg" and "x.png" present, the directory's own order
    // decides.
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files, QDir::NoSort);
    for (const QFileInfo& entry : entries) {
        if (entry.completeBaseName() != name && entry.fileName() != name)
            continue;
        if (isIconSuffix(entry.suffix()))
            return entry.absoluteFilePath();
    }
    return {};
}

QString IconFiles::dialogFilter()
{
    return QStringLiteral("(*.") + suffixes().join(QStringLiteral(" *.")) + QStringLiteral(")");
}
