/*
 * Finds out whether an SVG icon theme is drawn in a single colour and, when that colour stands out
 * too little from the background, writes a recoloured copy. Both steps search with the same
 * paintPattern, so the spellings singleInk recognises are the ones writeCopy replaces.
 */
#include "ui/themes/IconRecolour.h"

#include "appearance/Appearance.h"
#include "core/AtomicSave.h"
#include "ui/themes/IconTheme.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace IconRecolour {

namespace {

// A theme of a few dozen small drawings; anything larger is not read.
constexpr qint64 maxDrawingSize = 256 * 1024;

// Matches hex colours of six or three digits in attributes and CSS alike, as in fill="#000" and
// stroke:#000000; capture 1 is the colour with its hash. Named colours and "none" do not match, so
// they neither count as an ink nor get replaced.
const QRegularExpression& paintPattern()
{
    static const QRegularExpression pattern(QStringLiteral("(?:fill|stroke)\\s*[:=]\\s*\"?(#[0-9a-fA-F]{6}|#[0-9a-fA-F]{3})\\b"));
    return pattern;
}

QStringList drawings(const QString& themePath)
{
    QDir folder(themePath + QStringLiteral("/scalable"));
    QStringList files;
    for (const QString& name : folder.entryList({ QStringLiteral("*.svg") }, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    return files;
}

QByteArray readDrawing(const QString& path)
{
    QFile file(path);
    if (file.size() > maxDrawingSize || !file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

} // namespace

QColor singleInk(const QString& themePath)
{
    QSet<QString> inks;
    for (const QString& path : drawings(themePath)) {
        const QString text = QString::fromUtf8(readDrawing(path));
        auto matches = paintPattern().globalMatch(text);
        // name() spells every colour as #rrggbb, so #000 and #000000 count as one ink.
        while (matches.hasNext())
            inks << QColor::fromString(matches.next().captured(1)).name();
        if (inks.size() > 1)
            return {};
    }
    return inks.size() == 1 ? QColor::fromString(*inks.begin()) : QColor();
}

bool writeCopy(const IconTheme& theme, const QColor& text, const QColor& background, const QString& root)
{
    const QColor ink = singleInk(theme.path);
    if (!ink.isValid() || !text.isValid() || !background.isValid()
        || Quorvale::Appearance::contrastRatio(ink, background) >= 3.0)
        return false;
    const QDir target(root + QLatin1Char('/') + theme.id);
    if (!target.mkpath(QStringLiteral("scalable")))
        return false;
    // QFile::copy does not overwrite, so an index left by an earlier copy has to go first.
    QFile::remove(target.filePath(QStringLiteral("index.theme")));
    if (!QFile::copy(theme.path + QStringLiteral("/index.theme"), target.filePath(QStringLiteral("index.theme"))))
        return false;
    for (const QString& path : drawings(theme.path)) {
        QString drawing = QString::fromUtf8(readDrawing(path));
        // Every spelling of the ink in a paint declaration becomes the text colour.
        QString result;
        qsizetype last = 0;
        auto matches = paintPattern().globalMatch(drawing);
        while (matches.hasNext()) {
            const auto match = matches.next();
            // Keeps the text up to the hash and swaps the colour alone. In fill="#000"/> the
            // capture runs from 6 to 10, so fill=" is kept, the new colour follows and last
            // becomes 10.
            result += drawing.mid(last, match.capturedStart(1) - last) + text.name();
            last = match.capturedEnd(1);
        }
        result += drawing.mid(last);
        if (!FS::saveFile(target.filePath(QStringLiteral("scalable/") + QFileInfo(path).fileName()), result.toUtf8()))
            return false;
    }
    return true;
}

} // namespace IconRecolour
