#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <expected>

class BaseInstance;

namespace Quorvale::Studio {

// World folders of a game folder's saves, links and plain files left out,
// in plain name order.
QStringList worldNames(const QString& gameRoot);
QStringList worldNames(BaseInstance* instance);

// One word of a desktop entry's Exec value (the core's desktop-entry quoting).
QString quoteExecArgument(const QString& text);

// The shortcut's bytes for a world; refused when the world name or the
// instance id holds a control character.
std::expected<QByteArray, QString> worldShortcutContent(const QString& world, const QString& program,
                                                        const QString& instanceId);
// Writes the content through a save file and makes it 0744; the failure as text.
std::expected<void, QString> writeWorldShortcut(const QString& path, const QByteArray& content);

// The 64 × 64 world icon: scaled to cover, the top-left square kept.
QImage worldIconImage(const QImage& source);

// How a cover is made from a source of this size: the part of the source to
// use and the size it is scaled to. The scale covers 1920 × 1080; a side that
// would pass 8192 pixels is cropped about its centre first.
struct CoverGeometry {
    QRect sourceRect;
    QSize targetSize;
};
CoverGeometry coverGeometry(const QSize& source);
QImage coverImage(const QImage& source);

constexpr int maximumImageSide = 8192;
// True when a picture of this size may be opened by the picture tools.
bool imageSideAllowed(const QSize& size);

}  // namespace Quorvale::Studio
