#pragma once

// Checks that keep themes, icon themes and cat packs from user folders (which
// may come from anywhere) from reading files outside their folder, blocking on
// a FIFO or a device, or decoding huge pictures.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <expected>

namespace ThemeFiles {

// Largest theme.json, catpack.json and style sheet read.
constexpr qint64 maxTextFileSize = 1024 * 1024;
// Largest declared picture side read.
constexpr int maxPictureSide = 8192;

// Whether path is a regular file (after following links).
bool isRegularFile(const QString& path);

// The whole file when it is a regular file of at most maxBytes.
std::expected<QByteArray, QString> readSmallFile(const QString& path, qint64 maxBytes = maxTextFileSize);

// relative joined under root, or empty when the result (also through links)
// lies outside root.
QString resolveInside(const QString& root, const QString& relative);

// Whether an SVG's every href is a fragment or a data: URL: Qt's renderer
// reads any file an <image> names.
bool svgReferencesOnlyItself(const QByteArray& svg);

// Whether a picture from a user folder may be decoded: a regular file whose
// declared size is at most maxPictureSide a side and, for an SVG, that
// references nothing outside. Program resources (":/") always may.
bool isSafePicture(const QString& path);

// sheet with every url() that is neither ":/" nor "theme:" plus a picture
// inside resourcesDir blanked; each blanked one is logged with themeId.
QString sanitizeStyleSheet(const QString& sheet, const QString& resourcesDir, const QString& themeId);

// "*." and each picture format Qt reads, in Qt's order.
QStringList imageNameFilters();

// The icon names the program asks the icon theme for.
const QStringList& programIconNames();

// Refuses an icon-theme folder that holds a FIFO, a device, a link leading out
// of it, or a picture of a program icon name that fails isSafePicture.
std::expected<void, QString> checkIconThemeFolder(const QString& folder);

} // namespace ThemeFiles
