#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

#include <array>

// Where an icon image came from, in rising priority. 3 is the number of image
// slots, not a source.
enum class IconSourceType : unsigned { BuiltIn = 0, Intermediate = 1, File = 2, None = 4 };
// Also called IconSource where the icon list fills the slots.
using IconSource = IconSourceType;

// One image slot of an icon key.
struct InstanceIconImage {
    QIcon icon;
    // Looked up in the icon theme when icon is null.
    QString themeKey;
    QString filename;

    bool present() const { return !icon.isNull() || !themeKey.isEmpty(); }
};

// One icon key with up to three images, one per source. The shown image is the
// one of the highest filled source.
struct InstanceIcon {
    QString key;
    QString displayName;
    std::array<InstanceIconImage, 3> images;
    IconSourceType current = IconSourceType::None;

    QString name() const;
    IconSourceType type() const { return current; }
    bool isBuiltIn() const { return current == IconSourceType::BuiltIn; }
    QString getFilePath() const;
    bool has(IconSourceType source) const;
    QIcon icon() const;

    void replace(IconSourceType source, const QIcon& image, const QString& path);
    void replace(IconSourceType source, const QString& themeKey);
    void remove(IconSourceType source);
};

namespace IconFiles {

// The image file suffixes accepted as icons, lower case.
const QStringList& suffixes();
// Case matters: "PNG" is not accepted.
bool isIconSuffix(const QString& suffix);
// The first file directly in folder whose base name or whole name is name and
// whose suffix is accepted; empty when none.
QString findIconFile(const QString& folder, const QString& name);
// A file dialog filter for the accepted suffixes, "(*.svg *.png ...)".
QString dialogFilter();

}  // namespace IconFiles

// The icon list's and the picker's names for the same two rules.
inline bool isAcceptedIconSuffix(const QString& suffix)
{
    return IconFiles::isIconSuffix(suffix);
}
inline QString iconFileFilter()
{
    return IconFiles::dialogFilter();
}
