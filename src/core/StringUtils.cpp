/*
 * Text helpers that share no changing state: natural ordering, splitting at the first separator,
 * file sizes, escaping of control characters, a repair for HTML lists, URL shortening and random
 * names. Each public function works from its arguments alone, apart from the locale used in
 * comparison and the random source.
 */
#include "core/StringUtils.h"

#include <QStringList>
#include <QUuid>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct UnitList {
    double base;
    std::array<const char*, 4> units;
};

constexpr UnitList kSiUnits{1000.0, {"KB", "MB", "GB", "TB"}};
constexpr UnitList kIecUnits{1024.0, {"KiB", "MiB", "GiB", "TiB"}};

bool isControlCharacter(QChar c)
{
    const char16_t u = c.unicode();
    // The two control blocks of Unicode and DEL; tabs and line breaks count as well.
    return u < 0x20 || u == 0x7f || (u >= 0x80 && u < 0xa0);
}

// Past the end reads as U+0000, which is neither white space nor a digit.
QChar charAt(const QString& text, qsizetype index)
{
    return index < text.size() ? text.at(index) : QChar();
}

}  // namespace

int naturalCompare(const QString& a, const QString& b, Qt::CaseSensitivity cs)
{
    qsizetype i = 0;
    qsizetype j = 0;
    // The bound includes the end, where charAt() gives U+0000, so a text that runs out is still
    // compared with the other's next character.
    while (i <= a.size() && j <= b.size()) {
        QChar c1 = charAt(a, i);
        while (c1.isSpace()) {
            c1 = charAt(a, ++i);
        }
        QChar c2 = charAt(b, j);
        while (c2.isSpace()) {
            c2 = charAt(b, ++j);
        }

        if (c1.isDigit() && c2.isDigit()) {
            // Leading zeros carry no value. The loop stops at a non-digit too, whose digitValue()
            // is -1.
            while (c1.digitValue() == 0) {
                c1 = charAt(a, ++i);
            }
            while (c2.digitValue() == 0) {
                c2 = charAt(b, ++j);
            }
            // The longer run of significant digits is the larger number; at equal
            // length the first differing digit decides.
            int pending = 0;
            // For "file007" and "file12" the runs are "7" and "12": 7 against 1 sets pending to 1,
            // but the first run ends at the next step, so -1 is returned and 7 sorts before 12.
            for (qsizetype k = 0;; ++k) {
                const QChar d1 = charAt(a, i + k);
                const QChar d2 = charAt(b, j + k);
                const bool digit1 = d1.isDigit();
                const bool digit2 = d2.isDigit();
                if (!digit1 && !digit2) {
                    break;
                }
                if (!digit1) {
                    return -1;
                }
                if (!digit2) {
                    return 1;
                }
                if (pending == 0 && d1 != d2) {
                    pending = d1.unicode() < d2.unicode() ? -1 : 1;
                }
            }
            if (pending != 0) {
                return pending;
            }
        }

        if (cs == Qt::CaseInsensitive) {
            c1 = c1.toLower();
            c2 = c2.toLower();
        }
        const int order = QString::localeAwareCompare(QString(c1), QString(c2));
        if (order < 0) {
            return -1;
        }
        if (order > 0) {
            return 1;
        }
        ++i;
        ++j;
    }
    // Equal apart from leading zeros or white space: the plain comparison decides.
    return QString::compare(a, b, cs);
}

QPair<QString, QString> splitFirst(const QString& text, const QString& separator, Qt::CaseSensitivity cs)
{
    // Splitting "a=b=c" at "=" gives "a" and "b=c"; the separator itself is dropped.
    const qsizetype index = text.indexOf(separator, 0, cs);
    if (index < 0) {
        return {text, QString()};
    }
    return {text.left(index), text.mid(index + separator.size())};
}

QPair<QString, QString> splitFirst(const QString& text, QChar separator, Qt::CaseSensitivity cs)
{
    const qsizetype index = text.indexOf(separator, 0, cs);
    if (index < 0) {
        return {text, QString()};
    }
    return {text.left(index), text.mid(index + 1)};
}

QPair<QString, QString> splitFirst(const QString& text, const QRegularExpression& separator)
{
    const QRegularExpressionMatch match = separator.match(text);
    if (!match.hasMatch()) {
        return {text, QString()};
    }
    // The match's own end is used, since its length depends on the text.
    return {text.left(match.capturedStart()), text.mid(match.capturedEnd())};
}

QString humanReadableFileSize(double bytes, bool useSI, int decimalPoints)
{
    const UnitList& list = useSI ? kSiUnits : kIecUnits;
    const double multiplier = std::pow(10.0, decimalPoints);
    double value = bytes;
    std::size_t index = 0;
    while (true) {
        // Divides before any check, so the smallest unit is KB or KiB: 500 bytes in SI units give
        // "0.50 KB".
        value /= list.base;
        // std::round rounds halves away from zero.
        const double rounded = std::round(std::abs(value) * multiplier) / multiplier;
        // Compares the rounded value, so that with two decimals 999999 bytes become "1.00 MB", not
        // "1000.00 KB". The last unit has no successor, and larger values simply grow in it.
        if (rounded >= list.base && index < list.units.size() - 1) {
            ++index;
            continue;
        }
        break;
    }
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + QLatin1String(list.units[index]);
}

bool holdsControlCharacters(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), isControlCharacter);
}

QString escapeControlCharacters(const QString& text)
{
    if (!holdsControlCharacters(text))
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text) {
        // Pads to two hex digits, so a tab becomes "\x09". A backslash already in the text is left
        // as it is, so the result is for display and cannot be reliably turned back.
        if (isControlCharacter(c))
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            shown += c;
    }
    return shown;
}

// Puts a "<br>" between a closing list tag and an image when nothing but white space separates
// them.
QString htmlListPatch(QString htmlStr)
{
    static const QRegularExpression closingList(QStringLiteral("<\\s*/\\s*ul\\s*>"));
    QRegularExpressionMatch match = closingList.match(htmlStr);
    while (match.hasMatch()) {
        const qsizetype end = htmlStr.indexOf(QLatin1Char('>'), match.capturedStart()) + 1;
        const qsizetype image = htmlStr.indexOf(QLatin1String("<img "), end);
        if (image < 0) {
            // With no image after this list, none follows a later one either.
            break;
        }
        if (htmlStr.mid(end, image - end).trimmed().isEmpty()) {
            htmlStr.insert(end, QLatin1String("<br>"));
        }
        // Resumes after the closing tag just handled, so each round moves forward and the loop
        // ends.
        match = closingList.match(htmlStr, end);
    }
    return htmlStr;
}

QString truncateUrlHumanFriendly(const QUrl& url, int maxLength, bool hardLimit)
{
    const QString display =
        url.toDisplayString(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::NormalizePathSegments);
    if (display.size() <= maxLength) {
        return display;
    }

    QStringList segments = url.path(QUrl::FullyDecoded).split(QLatin1Char('/'));
    // For "/a/b/c/file.jar" this takes "file.jar"; the steps below drop the empty part before the
    // first slash and then "c", which leaves "a/b/.../file.jar".
    const QString fileName = segments.isEmpty() ? QString() : segments.takeLast();
    if (!segments.isEmpty() && segments.first().isEmpty()) {
        segments.removeFirst();
    }
    if (!segments.isEmpty()) {
        segments.removeLast();
    }

    const QString query = url.query(QUrl::PrettyDecoded);
    const QString querySuffix = query.isEmpty() ? QString() : QLatin1Char('?') + query;
    const auto compactForm = [&] {
        QStringList parts = segments;
        parts << QStringLiteral("...") << fileName;
        // One arg() call with all four values replaces them in a single pass, so a "%1" inside the
        // path or query is not taken for a placeholder.
        return QStringLiteral("%1://%2/%3%4")
            .arg(url.scheme(), url.host(QUrl::FullyDecoded), parts.join(QLatin1Char('/')), querySuffix);
    };

    QString compact = compactForm();
    // Drops folders from the right, so the ones nearest the host stay longest. Without hardLimit
    // the result may still exceed maxLength.
    while (compact.size() > maxLength && !segments.isEmpty()) {
        segments.removeLast();
        compact = compactForm();
    }
    if (hardLimit && compact.size() >= maxLength) {
        // Cuts the full form: a maxLength of 20 keeps 17 characters plus the dots. The clamp
        // matters because left() with a negative count returns the whole text.
        return display.left(std::max(0, maxLength - 3)) + QStringLiteral("...");
    }
    return compact;
}

QString randomHexString()
{
    // Id128 gives 32 hex digits without braces or hyphens.
    return QUuid::createUuid().toString(QUuid::Id128);
}
