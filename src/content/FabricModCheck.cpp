/*
 * Decides whether a file is a Fabric mod that declares support for the pinned game version, and
 * words the reason when it is not. checkFabricModFile walks the archive to the root metadata
 * entry, reads it within a size bound, parses it and hands the "minecraft" dependency to
 * acceptsSupportedVersion. There a range falls into alternatives, of which one has to admit the
 * version, and an alternative into comparators, which all have to. The comparisons run against
 * kTarget, which is filled once at start-up and only read afterwards.
 */
#include "content/FabricModCheck.h"

#include "content/ContentArchive.h"
#include "core/PinnedGame.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QRegularExpression>

#include <array>
#include <expected>
#include <optional>

namespace Quorvale {

namespace {

// One mebibyte. It bounds both the read from the archive and the check on the bytes that came out.
constexpr qint64 kMaxMetadataBytes = 1048576;

// A missing part or a wildcard is not a number and reads as 0, so "1.21" compares as 1.21.0.
int part(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return ok ? value : 0;
}

// The pinned game version as numbers.
const std::array<int, 3> kTarget = [] {
    // "1.21.11" becomes {1, 21, 11}. value() gives an empty string past the end of the list, so a
    // shorter version is padded with zeros.
    const QStringList parts = QString(Fabric12111::gameVersion).split(QLatin1Char('.'));
    return std::array<int, 3>{ part(parts.value(0)), part(parts.value(1)), part(parts.value(2)) };
}();

bool isWildcard(const QString& text)
{
    return text == QLatin1String("x") || text == QLatin1String("*");
}

// Tests one comparator against kTarget. With 1.21.11, "~1.21" reads as {1, 21, 0}: the target is
// higher and shares major and minor, so it is admitted. A bare "1.21" means exactly 1.21.0 and is
// refused, while "1.21.x" is admitted. Text outside the pattern, such as a version with a suffix,
// admits nothing.
bool comparatorAdmits(const QString& comparator)
{
    static const QRegularExpression pattern(
        QStringLiteral(R"(^(>=|<=|>|<|=|\^|~)?(\d+)(?:\.(\d+|x|\*))?(?:\.(\d+|x|\*))?$)"));
    const QRegularExpressionMatch match = pattern.match(comparator);
    if (!match.hasMatch())
        return false;
    const QString op = match.captured(1);
    const std::array<int, 3> version{part(match.captured(2)), part(match.captured(3)), part(match.captured(4))};
    int c = 0;
    // The first differing part decides: against 1.20.6 the minor 21 > 20 sets c to 1 and the patch
    // is not looked at.
    for (int i = 0; i < 3 && c == 0; ++i)
        c = kTarget[i] < version[i] ? -1 : (kTarget[i] > version[i] ? 1 : 0);
    if (op == QLatin1String(">="))
        return c >= 0;
    if (op == QLatin1String(">"))
        return c > 0;
    if (op == QLatin1String("<="))
        return c <= 0;
    if (op == QLatin1String("<"))
        return c < 0;
    if (op == QLatin1String("^"))
        return c >= 0 && kTarget[0] == version[0];
    if (op == QLatin1String("~"))
        return c >= 0 && kTarget[0] == version[0] && kTarget[1] == version[1];
    // Reached only with "=" or no operator. The minor is tested first, so whatever follows in
    // "1.x.5" plays no part.
    if (isWildcard(match.captured(3)))
        return kTarget[0] == version[0];
    if (isWildcard(match.captured(4)))
        return kTarget[0] == version[0] && kTarget[1] == version[1];
    return c == 0;
}

// Blanks join comparators that must all hold: ">=1.21 <1.22" admits 1.21.11 because it passes
// both. An empty alternative, as left by a trailing "||", is refused instead of passing for want
// of comparators.
bool alternativeAdmits(const QString& alternative)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QStringList comparators = alternative.trimmed().split(blanks, Qt::SkipEmptyParts);
    if (comparators.isEmpty())
        return false;
    for (const QString& comparator : comparators)
        if (!comparatorAdmits(comparator))
            return false;
    return true;
}

// A zip (or jar) starts with a local header, or with the end record when empty.
bool looksLikeZip(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    return head == QByteArrayView("PK\x03\x04") || head == QByteArrayView("PK\x05\x06");
}

}  // namespace

// An array is a list of choices, like "||" inside a string, so one admitting element is enough. A
// missing dependency arrives as an undefined value, which is neither array nor string, and is
// refused.
bool acceptsSupportedVersion(const QJsonValue& range)
{
    if (range.isArray()) {
        for (const QJsonValue& element : range.toArray())
            if (acceptsSupportedVersion(element))
                return true;
        return false;
    }
    if (!range.isString())
        return false;
    const QString text = range.toString().trimmed();
    // Handled before splitting because the comparator pattern needs a leading number and would
    // refuse a lone "*".
    if (text == QLatin1String("*"))
        return true;
    for (const QString& alternative : text.split(QStringLiteral("||")))
        if (alternativeAdmits(alternative))
            return true;
    return false;
}

QString checkFabricModFile(const QString& path)
{
    const QString noRoot = QStringLiteral("A root fabric.mod.json is required. Choose a Fabric mod file.");
    const auto damaged = [&noRoot](const QString& reason) {
        return noRoot + QLatin1Char('\n') + QStringLiteral("The file is damaged: %1").arg(reason);
    };
    // The entry found but unreadable is told apart from an archive without it;
    // a walk that fails before the entry leaves metadata empty.
    std::optional<std::expected<QByteArray, QString>> metadata;
    // The raw name has to match in full, so a copy in a subfolder does not count. Returning true
    // ends the walk once the entry has been read, whether or not the read succeeded.
    const auto walked = ContentArchive::walk(path, [&](ContentArchive::Entry& entry) -> std::expected<bool, QString> {
        if (entry.rawName() != QByteArrayView("fabric.mod.json")) {
            if (auto skipped = entry.skip(); !skipped)
                return std::unexpected(skipped.error());
            return false;
        }
        // Bounded before inflating: a header that understates the size is
        // caught as the data comes out, one byte past the bound at most.
        metadata = entry.read(kMaxMetadataBytes);
        return true;
    });
    if (!metadata) {
        // A file the archive readers recognise but cannot read through is
        // damaged; anything else simply has no metadata.
        if (!walked && looksLikeZip(path))
            return damaged(walked.error());
        return noRoot;
    }
    // The outer optional says whether the entry was found, the inner expected whether it could be
    // read. The outer one has to be checked first, as here.
    if (!*metadata) {
        // Both archive readers say "Entry is too large" past their bound.
        if (metadata->error().contains(QLatin1String("too large")))
            return QStringLiteral("Mod metadata is too large.");
        return damaged(metadata->error());
    }
    const QByteArray& bytes = **metadata;
    // Holds the bound on the bytes themselves: 1048576 pass, 1048577 do not.
    if (bytes.size() > kMaxMetadataBytes)
        return QStringLiteral("Mod metadata is too large.");
    const QString invalid = QStringLiteral("Invalid Fabric metadata.");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return invalid + QLatin1Char('\n') +
               QStringLiteral("fabric.mod.json is not valid JSON: %1 at offset %2.").arg(error.errorString()).arg(error.offset);
    if (!document.isObject())
        return invalid;
    const QJsonObject root = document.object();
    const QJsonValue id = root.value(QLatin1String("id"));
    if (!id.isString() || id.toString().isEmpty())
        return invalid;
    // A missing or non-object "depends" turns into an empty object, so it ends in this refusal too
    // and needs no check of its own.
    if (!acceptsSupportedVersion(root.value(QLatin1String("depends")).toObject().value(QLatin1String("minecraft"))))
        return QStringLiteral("This file does not declare a supported Minecraft %1 version range.").arg(Fabric12111::gameVersion);
    return {};
}

}  // namespace Quorvale
