#include "core/DesktopShortcut.h"

#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "core/TemporaryName.h"

#include <QDebug>
#include <QFile>
#include <QStandardPaths>
#include <QTextBoundaryFinder>

namespace FS {

namespace {

// A file name holds at most 255 bytes; the entry's own suffix and what the
// save's temporary name adds come on top of the part made from a name.
constexpr qsizetype maxNameBytes = 255 - qsizetype(sizeof(".desktop") - 1) - kTemporaryNameExtra;

// The longest start of text that fits in maxBytes of UTF-8, cut between
// characters as the reader sees them: a letter keeps its accents, and no
// code point is split.
QString utf8Prefix(const QString& text, qsizetype maxBytes)
{
    if (text.toUtf8().size() <= maxBytes)
        return text;
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype fits = 0;
    qsizetype bytes = 0;
    for (qsizetype at = characters.toNextBoundary(); at > 0; at = characters.toNextBoundary()) {
        bytes += QStringView(text).sliced(fits, at - fits).toUtf8().size();
        if (bytes > maxBytes)
            break;
        fits = at;
    }
    return text.left(fits);
}

}  // namespace

QString shortcutFileName(const QString& name)
{
    const QString cleaned = utf8Prefix(removeInvalidFilenameChars(name, QLatin1Char('-')), maxNameBytes);
    if (cleaned.isEmpty())
        return QStringLiteral("-");
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String(".."))
        return QString(cleaned.size(), QLatin1Char('-'));
    return cleaned;
}

namespace {

// A desktop entry's strings hold no control characters; those with an
// escape keep it, the others (BEL, VT, DEL, C1 ...) are dropped.
QString withoutControlCharacters(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        if (c.category() != QChar::Other_Control || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            result += c;
    }
    return result;
}

}  // namespace

QString escapeDesktopString(const QString& value)
{
    QString result;
    result.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
            case '\\':
                result += QLatin1String("\\\\");
                break;
            case '\n':
                result += QLatin1String("\\n");
                break;
            case '\r':
                result += QLatin1String("\\r");
                break;
            case '\t':
                result += QLatin1String("\\t");
                break;
            default:
                result += c;
        }
    }
    return result;
}

QString quoteDesktopExecArgument(const QString& word)
{
    // The quoting rule runs on the unescaped value, so the backslashes it adds
    // are themselves string-escaped on the way into the file: a literal
    // backslash ends up as four, a dollar sign as "\\$".
    QString quoted;
    quoted.reserve(word.size() + 2);
    for (const QChar c : word) {
        switch (c.unicode()) {
            case '\\':
            case '"':
            case '`':
            case '$':
                quoted += QLatin1Char('\\');
                quoted += c;
                break;
            case '%':
                quoted += QLatin1String("%%");
                break;
            default:
                quoted += c;
        }
    }
    return QLatin1Char('"') + escapeDesktopString(quoted) + QLatin1Char('"');
}

QString createShortcut(QString destination, const QString& target, const QStringList& arguments, const QString& name,
                       const QString& icon)
{
    if (destination.isEmpty()) {
        destination = combinePath(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation), shortcutFileName(name));
    }
    if (!ensureFilePathExists(destination)) {
        qWarning() << "Destination path can't be created!";
        return {};
    }
    if (!destination.endsWith(QLatin1String(".desktop")))
        destination += QLatin1String(".desktop");

    QStringList words;
    words.reserve(arguments.size() + 1);
    words.append(quoteDesktopExecArgument(target));
    for (const QString& argument : arguments)
        words.append(quoteDesktopExecArgument(argument));

    QByteArray content;
    content += "[Desktop Entry]\n";
    content += "Type=Application\n";
    content += "Categories=Game;ActionGame;AdventureGame;Simulation\n";
    content += "Exec=" + words.join(QLatin1Char(' ')).toUtf8() + '\n';
    content += "Name=" + escapeDesktopString(withoutControlCharacters(name)).toUtf8() + '\n';
    if (!icon.isEmpty())
        content += "Icon=" + escapeDesktopString(icon).toUtf8() + '\n';

    // Written whole through a save file, so a failed write keeps any earlier
    // shortcut at that path intact.
    if (const auto saved = saveFile(destination, content); !saved) {
        qWarning().noquote() << saved.error();
        return {};
    }

    QFile written(destination);
    written.setPermissions(written.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeGroup |
                           QFileDevice::ExeOther);
    return destination;
}

}  // namespace FS
