/*
 * Lists a game folder's worlds, builds and writes desktop shortcuts that launch one of them, and
 * shapes pictures into world icons and covers. A shortcut takes two steps, first its bytes and
 * then the file, each with its own error text. A cover's crop and final size are worked out from
 * the dimensions alone before any pixels are touched. No state is kept between calls.
 */
#include "studio/WorldTools.h"

#include "core/AtomicSave.h"
#include "core/DesktopShortcut.h"
#include "instances/BaseInstance.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace Quorvale::Studio {

QStringList worldNames(const QString& gameRoot)
{
    QStringList names;
    const QFileInfoList entries = QDir(gameRoot + QStringLiteral("/saves")).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo& entry : entries) {
        // QDir::Dirs also lists links that point to folders, so they are dropped here.
        if (!entry.isSymLink())
            names << entry.fileName();
    }
    // Compares by character code, so capitals come first: "Zoo" stands before "alpha".
    std::sort(names.begin(), names.end());
    return names;
}

QStringList worldNames(BaseInstance* instance)
{
    return worldNames(instance->gameRoot());
}

QString quoteExecArgument(const QString& text)
{
    return FS::quoteDesktopExecArgument(text);
}

namespace {

// Covers line breaks, tabs and the other characters of Unicode's control category. A line break
// would end an entry's line and turn the rest of the name into a line of its own.
bool holdsControlCharacter(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

}  // namespace

std::expected<QByteArray, QString> worldShortcutContent(const QString& world, const QString& program, const QString& instanceId)
{
    if (holdsControlCharacter(world) || holdsControlCharacter(instanceId))
        return std::unexpected(QStringLiteral("The world name or instance id holds a control character."));
    QString name = world;
    name.remove(QLatin1Char('\r'));
    name.remove(QLatin1Char('\n'));
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Quorvale - %1\n").arg(FS::escapeDesktopString(name));
    // The lowest marker takes the first argument, so %2 is the program. Filling all three in one
    // call keeps a marker inside a name, such as a world called "%4", from being replaced in turn.
    text += QStringLiteral("Exec=%2 --launch %3 --world %4\n")
                .arg(quoteExecArgument(program), quoteExecArgument(instanceId), quoteExecArgument(world));
    text += QStringLiteral("Icon=org.quorvale.QuorvaleLauncher\n");
    text += QStringLiteral("Terminal=false\n");
    return text.toUtf8();
}

std::expected<void, QString> writeWorldShortcut(const QString& path, const QByteArray& content)
{
    if (auto saved = FS::saveFile(path, content); !saved)
        return saved;
    // Set after the save, when the file is sure to exist; a failed save has already returned.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return {};
}

// A 200 × 100 source is scaled to 128 × 64 and keeps its left 64 columns.
QImage worldIconImage(const QImage& source)
{
    return source.scaled(64, 64, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation).copy(0, 0, 64, 64);
}

CoverGeometry coverGeometry(const QSize& source)
{
    CoverGeometry geometry{ QRect(QPoint(0, 0), source), source.scaled(1920, 1080, Qt::KeepAspectRatioByExpanding) };
    // Returns before the divisions by a side below, and keeps the clamp bounds in order.
    if (source.isEmpty())
        return geometry;
    // Scaling to cover puts one side exactly on 1920 or 1080, so at most one can pass the limit. A
    // 4000 × 100 source would become 43200 × 1080; at factor 10.8 a strip 759 wide is kept,
    // starting at x 1620, and the target becomes 8192 × 1080.
    if (geometry.targetSize.width() > maximumImageSide) {
        const double factor = double(geometry.targetSize.height()) / source.height();
        const int width = std::clamp(qRound(maximumImageSide / factor), 1, source.width());
        geometry.sourceRect = QRect((source.width() - width) / 2, 0, width, source.height());
        geometry.targetSize.setWidth(maximumImageSide);
    } else if (geometry.targetSize.height() > maximumImageSide) {
        const double factor = double(geometry.targetSize.width()) / source.width();
        const int height = std::clamp(qRound(maximumImageSide / factor), 1, source.height());
        geometry.sourceRect = QRect(0, (source.height() - height) / 2, source.width(), height);
        geometry.targetSize.setHeight(maximumImageSide);
    }
    return geometry;
}

QImage coverImage(const QImage& source)
{
    // The crop comes first: scaling a thin picture whole would allocate
    // gigabytes before any cut.
    const CoverGeometry geometry = coverGeometry(source.size());
    const QImage part = geometry.sourceRect == source.rect() ? source : source.copy(geometry.sourceRect);
    // The target already has the strip's proportions up to rounding; ignoring the ratio makes the
    // result exactly that size.
    return part.scaled(geometry.targetSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// The limit itself is allowed: a side of 8192 passes, 8193 doesn't.
bool imageSideAllowed(const QSize& size)
{
    return size.width() <= maximumImageSide && size.height() <= maximumImageSide;
}

}  // namespace Quorvale::Studio
