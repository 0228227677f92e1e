/*
 * Vets files from theme folders before the rest of the program reads or decodes them. Paths are
 * compared in canonical form, so a link counts as the place it leads to. Text goes through
 * readSmallFile, which caps its size; isSafePicture builds on that for SVG text and reads only the
 * header of other pictures. sanitizeStyleSheet and checkIconThemeFolder apply the picture check to
 * whole style sheets and icon folders. Nothing is cached between calls apart from fixed patterns
 * and names, so each answer holds for the files as they were at that moment.
 */
#include "ui/themes/ThemeFiles.h"

#include "core/FileSystem.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QRegularExpression>

namespace ThemeFiles {

namespace {

// Both paths must already be canonical, since this compares plain text. The added slash keeps
// siblings apart: under /a/themes, /a/themes/x passes and /a/themes2/x does not. The root counts
// as inside itself.
bool isInside(const QString& canonicalRoot, const QString& canonicalPath)
{
    return canonicalPath == canonicalRoot || canonicalPath.startsWith(canonicalRoot + QLatin1Char('/'));
}

// Either sign is enough, so an SVG renamed to .png still gets the SVG checks when its opening tag
// is in head.
bool looksLikeSvg(const QString& path, const QByteArray& head)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("svg") || suffix == QLatin1String("svgz") || head.contains("<svg");
}

// Folders with more entries than this are refused rather than walked.
constexpr int maxIconThemeEntries = 20000;

} // namespace

bool isRegularFile(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

std::expected<QByteArray, QString> readSmallFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::unexpected(QStringLiteral("%1 does not exist").arg(path));
    // Tested before open(), because opening a FIFO could wait forever for a writer.
    if (!info.isFile())
        return std::unexpected(QStringLiteral("%1 is not a regular file").arg(path));
    if (info.size() > maxBytes)
        return std::unexpected(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(file.errorString());
    // The file may have grown since the size was read.
    QByteArray data = file.read(maxBytes + 1);
    // Asking for one byte over the limit reveals an oversized file without reading it all: with a
    // limit of 1048576, a result of 1048577 bytes is refused and 1048576 passes.
    if (data.size() > maxBytes)
        return std::unexpected(QStringLiteral("%1 is larger than %2 bytes").arg(path).arg(maxBytes));
    return data;
}

QString resolveInside(const QString& root, const QString& relative)
{
    const auto joined = FS::safeCombinePath(root, relative);
    if (!joined)
        return QString();
    const QFileInfo info(*joined);
    // A missing path has no canonical form to compare, so it is returned on the word of
    // safeCombinePath alone. Callers still have to deal with a file that isn't there.
    if (!info.exists())
        return *joined;
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // Compares where the links end up, as a link inside root may point elsewhere. The joined path
    // is returned, not the canonical one.
    if (canonicalRoot.isEmpty() || !isInside(canonicalRoot, info.canonicalFilePath()))
        return QString();
    return *joined;
}

bool svgReferencesOnlyItself(const QByteArray& svg)
{
    // The back reference ends the value at the same kind of quote that opened it. The pattern has
    // no anchor before href, so xlink:href matches too.
    static const QRegularExpression href(QStringLiteral(R"(href\s*=\s*(["'])(.*?)\1)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QString text = QString::fromUtf8(svg);
    auto it = href.globalMatch(text);
    while (it.hasNext()) {
        const QString target = it.next().captured(2).trimmed();
        if (!target.startsWith(QLatin1Char('#')) && !target.startsWith(QLatin1String("data:"), Qt::CaseInsensitive))
            return false;
    }
    // An unquoted or otherwise odd href is refused rather than parsed further.
    static const QRegularExpression anyHref(QStringLiteral(R"(href\s*=\s*[^"'\s])"));
    return !anyHref.match(text).hasMatch();
}

bool isSafePicture(const QString& path)
{
    // Program resources return before the file tests and are never opened here.
    if (path.startsWith(QLatin1String(":/")))
        return true;
    if (!isRegularFile(path))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // peek() leaves the read position at the start, which the QImageReader below needs as it reads
    // from the same open file.
    const QByteArray head = file.peek(4096);
    if (looksLikeSvg(path, head)) {
        // A compressed SVG cannot be checked by its text.
        if (QFileInfo(path).suffix().compare(QLatin1String("svgz"), Qt::CaseInsensitive) == 0 || head.startsWith("\x1f\x8b"))
            return false;
        // Rereads the whole text, as a reference may come after the first 4096 bytes. The default
        // limit applies, so an SVG over 1 MiB is refused.
        const auto data = readSmallFile(path);
        if (!data || !svgReferencesOnlyItself(*data))
            return false;
    }
    QImageReader reader(&file);
    // size() takes the dimensions from the header without decoding the pixels. A side of 8192
    // passes, 8193 fails.
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > maxPictureSide || size.height() > maxPictureSide))
        return false;
    return true;
}

// Copies the sheet piece by piece: the text between matches goes over unchanged, and each url() is
// either kept as written or replaced.
QString sanitizeStyleSheet(const QString& sheet, const QString& resourcesDir, const QString& themeId)
{
    static const QRegularExpression url(QStringLiteral(R"(url\(\s*(["']?)(.*?)\1\s*\))"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QString canonicalResources = QFileInfo(resourcesDir).canonicalFilePath();
    QString result;
    qsizetype last = 0;
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString target = match.captured(2);
        bool allowed = false;
        if (target.startsWith(QLatin1String(":/")) && !target.contains(QLatin1String(".."))) {
            allowed = true;
        } else if (target.startsWith(QLatin1String("theme:")) && !canonicalResources.isEmpty()) {
            // Drops the six characters of "theme:", so "theme:img/a.png" becomes "img/a.png" under
            // resourcesDir.
            const QString name = target.mid(6);
            const QFileInfo info(QDir(resourcesDir).filePath(name));
            const QString canonical = info.canonicalFilePath();
            // The cheap path tests come first, so isSafePicture opens only files already known to
            // lie below the resources folder. The folder itself is no picture and is ruled out.
            allowed = !name.isEmpty() && !QDir::isAbsolutePath(name) && !canonical.isEmpty() &&
                      isInside(canonicalResources, canonical) && canonical != canonicalResources &&
                      isSafePicture(canonical);
        }
        result += sheet.mid(last, match.capturedStart() - last);
        if (allowed) {
            result += match.captured(0);
        } else {
            qWarning() << "[Theme]" << "Blanked style sheet url" << target << "of theme" << themeId;
            // An empty url() stands in, so the declaration around it still has a value in that
            // place.
            result += QStringLiteral("url()");
        }
        last = match.capturedEnd();
    }
    // The tail after the last match; with no match at all, this is the whole sheet.
    result += sheet.mid(last);
    return result;
}

QStringList imageNameFilters()
{
    QStringList filters;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        filters << QStringLiteral("*.") + QString::fromLatin1(format);
    return filters;
}

const QStringList& programIconNames()
{
    static const QStringList names{
        QStringLiteral("dialog-warning"), QStringLiteral("server"),        QStringLiteral("unknown_server"),
        QStringLiteral("noaccount"),      QStringLiteral("status-locked"), QStringLiteral("status-bad"),
        QStringLiteral("status-linked"),  QStringLiteral("loadermods"),    QStringLiteral("resourcepacks"),
        QStringLiteral("neoforged"),      QStringLiteral("forge"),         QStringLiteral("liteloader"),
        QStringLiteral("fabricmc"),       QStringLiteral("quiltmc"),       QStringLiteral("star"),
        QStringLiteral("bug"),            QStringLiteral("settings"),      QStringLiteral("warning"),
        QStringLiteral("error"),
    };
    return names;
}

// Walks the tree and stops at the first entry that fails, so the error names one path even when
// several are bad.
std::expected<void, QString> checkIconThemeFolder(const QString& folder)
{
    const QString canonicalRoot = QFileInfo(folder).canonicalFilePath();
    if (canonicalRoot.isEmpty())
        return std::unexpected(QStringLiteral("%1 does not exist").arg(folder));
    const QStringList& names = programIconNames();
    int seen = 0;
    // Links are not followed: each one is checked where it leads instead.
    QDirIterator it(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (++seen > maxIconThemeEntries)
            return std::unexpected(QStringLiteral("%1 holds too many files").arg(folder));
        const QFileInfo info = it.fileInfo();
        // Links are tested before the type, because isDir() and isFile() answer for the target. A
        // dangling link has an empty canonical path and is refused here.
        if (info.isSymLink()) {
            const QString target = info.canonicalFilePath();
            if (target.isEmpty() || !isInside(canonicalRoot, target))
                return std::unexpected(QStringLiteral("%1 leads out of the theme folder").arg(path));
        }
        if (!info.isDir() && !info.isFile())
            return std::unexpected(QStringLiteral("%1 is neither a file nor a folder").arg(path));
        // Only pictures the program would ask for by name are opened: "bug.svg" has the base name
        // "bug" and is checked, while "other.svg" is passed over.
        if (info.isFile() && names.contains(info.completeBaseName()) && !isSafePicture(path))
            return std::unexpected(QStringLiteral("%1 is not a usable picture").arg(path));
    }
    return {};
}

} // namespace ThemeFiles
