#include "instances/InstanceIcon.h"

#include <QStringList>

#include <cstddef>

namespace {

bool validSlot(IconSource source)
{
    return source >= IconSource::BuiltIn && source <= IconSource::File;
}

std::size_t slot(IconSource source)
{
    return static_cast<std::size_t>(source);
}

const QStringList& acceptedSuffixes()
{
    static const QStringList suffixes{ "svg", "png", "ico", "gif", "jpg", "jpeg", "webp" };
    return suffixes;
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
    return images[slot(current)].filePath;
}

bool InstanceIcon::has(IconSource source) const
{
    return validSlot(source) && images[slot(source)].present();
}

QIcon InstanceIcon::icon() const
{
    if (!validSlot(current))
        return {};
    const Image& image = images[slot(current)];
    if (!image.icon.isNull())
        return image.icon;
    return QIcon::fromTheme(image.themeKey);
}

void InstanceIcon::replace(IconSource source, const QIcon& image, const QString& path)
{
    if (!validSlot(source))
        return;
    images[slot(source)].icon = image;
    images[slot(source)].filePath = path;
    images[slot(source)].themeKey.clear();
    if (current == IconSource::None || current < source)
        current = source;
}

void InstanceIcon::replace(IconSource source, const QString& themeKey)
{
    if (!validSlot(source))
        return;
    images[slot(source)].themeKey = themeKey;
    images[slot(source)].icon = QIcon();
    images[slot(source)].filePath.clear();
    if (current == IconSource::None || current < source)
        current = source;
}

void InstanceIcon::remove(IconSource source)
{
    if (!validSlot(source))
        return;
    images[slot(source)].icon = QIcon();
    images[slot(source)].filePath.clear();
    for (int i = static_cast<int>(source); i >= 0; --i) {
        if (images[static_cast<std::size_t>(i)].present()) {
            current = static_cast<IconSource>(i);
            return;
        }
    }
    current = IconSource::None;
}

bool isAcceptedIconSuffix(const QString& suffix)
{
    return acceptedSuffixes().contains(suffix, Qt::CaseSensitive);
}

QString iconFileFilter()
{
    return QStringLiteral("(*.") + acceptedSuffixes().join(QStringLiteral(" *.")) + QStringLiteral(")");
}
