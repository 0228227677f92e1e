/*
 * Splits a maven coordinate into its parts and builds file names and storage paths from them. A
 * coordinate with an unusable part is cleared to invalid and keeps just its text, so fileName and
 * toPath return null while serialize still gives that text.
 */
#include "meta/MavenCoordinate.h"

#include <QRegularExpression>

namespace {

const QRegularExpression& coordinatePattern()
{
    // Anchored, so the whole text must match: "g:a:1@zip" has no classifier and the extension
    // "zip", while "g:a" fails.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QStringLiteral("([^:@]+):([^:@]+):([^:@]+)(?::([^:@]+))?(?:@([^:@]+))?")));
    return pattern;
}

} // namespace

bool MavenCoordinate::isPlainPathPart(const QString& part)
{
    return part != u"." && part != u".." && !part.contains(u'/') && !part.contains(u'\\');
}

MavenCoordinate::MavenCoordinate(const QString& text)
{
    const QRegularExpressionMatch match = coordinatePattern().match(text);
    if (match.hasMatch()) {
        group = match.captured(1);
        artifact = match.captured(2);
        version = match.captured(3);
        classifier = match.captured(4);
        // Leaves the extension unset, not empty, when the text has no "@" part, so fileName can
        // fall back to "jar".
        if (match.lastCapturedIndex() > 4)
            extension = match.captured(5);
        // The parts become folder and file names under the libraries folder.
        valid = isPlainPathPart(group) && isPlainPathPart(artifact) && isPlainPathPart(version)
                && isPlainPathPart(classifier) && (!extension || isPlainPathPart(*extension));
    }
    if (!valid) {
        *this = MavenCoordinate();
        rawText = text;
    }
}

void MavenCoordinate::setClassifier(const QString& newClassifier)
{
    classifier = newClassifier;
    if (valid && !isPlainPathPart(newClassifier)) {
        // Serialized before the reset, while the parts and the rejected classifier are still
        // there.
        const QString text = serialize();
        *this = MavenCoordinate();
        rawText = text;
    }
}

QString MavenCoordinate::fileName() const
{
    if (!valid)
        return {};
    QString out = artifact + u'-' + version;
    if (!classifier.isEmpty())
        out += u'-' + classifier;
    out += u'.' + extension.value_or(QStringLiteral("jar"));
    return out;
}

QString MavenCoordinate::toPath(const QString& filenameOverride) const
{
    if (!valid)
        return {};
    if (!filenameOverride.isEmpty() && !isPlainPathPart(filenameOverride))
        return {};
    QString folder = group;
    // Dots in the group become folders: "org.x:a:1" gives "org/x/a/1/a-1.jar".
    folder.replace(u'.', u'/');
    return folder + u'/' + artifact + u'/' + version + u'/'
           + (filenameOverride.isEmpty() ? fileName() : filenameOverride);
}

QString MavenCoordinate::serialize() const
{
    if (!valid)
        return rawText;
    QString out = group + u':' + artifact + u':' + version;
    if (!classifier.isEmpty())
        out += u':' + classifier;
    if (extension)
        out += u'@' + *extension;
    return out;
}
