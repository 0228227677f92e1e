/*
 * Decides whether an installed version satisfies a predicate taken from JSON, answering true,
 * false, or an empty optional when the text can't be judged. Arrays are unpacked first, where one
 * matching element is enough. Each string is then split into alternatives at || and each
 * alternative into terms at blanks, and every term of one alternative must hold. Versions are
 * compared as lists of numbers without trailing zeros, so 1.20 and 1.20.0 count as equal.
 */
#include "studio/StudioModAudit.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QVersionNumber>

#include <limits>

namespace Quorvale {

namespace {

// Unrecognized is kept apart from Fails: the term's syntax isn't understood, so the answer stays
// open unless another term or alternative settles it.
enum class Outcome { Holds, Fails, Unrecognized };

// Created once, on first use from any thread (static locals are thread-safe),
// then only read.
const QRegularExpression& installedPattern()
{
    // Captures the dotted numbers alone and drops a build suffix: 0.92.0+1.21 gives 0.92.0.
    static const QRegularExpression pattern(QStringLiteral(R"(^([0-9]+(?:\.[0-9]+)*)(?:[-+].*)?$)"));
    return pattern;
}

const QRegularExpression& termPattern()
{
    // Group 1 is the optional operator, group 2 the dotted parts, of which the first must be a
    // number. A suffix after a hyphen doesn't match, so >=1.20-beta ends as Unrecognized.
    static const QRegularExpression pattern(QStringLiteral(R"(^(>=|<=|>|<|=|\^|~)?(\d+(?:\.(?:\d+|x|\*))*)(?:\+.*)?$)"));
    return pattern;
}

// 1.20.0 becomes 1.20, and 0.0 becomes an empty list, which segment() still reads as zeros.
QList<int> withoutTrailingZeros(QList<int> segments)
{
    while (!segments.isEmpty() && segments.last() == 0)
        segments.removeLast();
    return segments;
}

// Positions past the end read as 0, so callers can ask for the second or third number of a shorter
// version.
int segment(const QList<int>& segments, qsizetype index)
{
    return index < segments.size() ? segments.at(index) : 0;
}

// Walks to the longer length: 1.20 against 1.20.1 differs at the third place, 0 against 1, and
// gives -1.
int compare(const QList<int>& installed, const QList<int>& wanted)
{
    const qsizetype length = std::max(installed.size(), wanted.size());
    for (qsizetype i = 0; i < length; ++i) {
        const int a = segment(installed, i);
        const int b = segment(wanted, i);
        if (a != b)
            return a < b ? -1 : 1;
    }
    return 0;
}

Outcome term(const QList<int>& installed, const QString& text)
{
    const QRegularExpressionMatch match = termPattern().match(text);
    if (!match.hasMatch())
        return Outcome::Unrecognized;
    const QString op = match.captured(1);
    QList<int> numbers;
    bool wildcard = false;
    for (const QString& part : match.captured(2).split(QLatin1Char('.'))) {
        if (part == QLatin1String("x") || part == QLatin1String("*")) {
            wildcard = true;
            break;
        }
        bool ok = false;
        const qlonglong value = part.toLongLong(&ok);
        const bool inRange = ok && value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
        numbers.append(inRange ? int(value) : 0);
    }
    // Just the numbers before the first x or * are compared: 1.20.x holds for 1.20 and 1.20.4 and
    // fails for 1.21. An operator together with a wildcard is not interpreted.
    if (wildcard) {
        if (!op.isEmpty())
            return Outcome::Unrecognized;
        for (qsizetype i = 0; i < numbers.size(); ++i)
            if (segment(installed, i) != numbers.at(i))
                return Outcome::Fails;
        return Outcome::Holds;
    }
    const QList<int> wanted = withoutTrailingZeros(numbers);
    const int cmp = compare(installed, wanted);
    bool holds = false;
    if (op == QLatin1String(">="))
        holds = cmp >= 0;
    else if (op == QLatin1String(">"))
        holds = cmp > 0;
    else if (op == QLatin1String("<="))
        holds = cmp <= 0;
    else if (op == QLatin1String("<"))
        holds = cmp < 0;
    else if (op == QLatin1String("^")) {
        // The first nonzero number among the leading three must stay the same: ^1.2.3 accepts 1.9
        // but not 2.0, ^0.5.1 accepts 0.5.4 but not 0.6, and ^0.0.3 rejects 0.0.4.
        holds = cmp >= 0 && segment(installed, 0) == segment(wanted, 0);
        if (holds && segment(wanted, 0) == 0)
            holds = segment(installed, 1) == segment(wanted, 1);
        if (holds && segment(wanted, 0) == 0 && segment(wanted, 1) == 0)
            holds = segment(installed, 2) == segment(wanted, 2);
    } else if (op == QLatin1String("~")) {
        holds = cmp >= 0 && segment(installed, 0) == segment(wanted, 0);
        // Counts the parts as written, since wanted has lost its trailing zeros: ~1.0 has two
        // parts and rejects 1.1, while ~1 accepts it.
        if (holds && numbers.size() > 1)
            holds = segment(installed, 1) == segment(wanted, 1);
    } else {
        holds = cmp == 0;
    }
    return holds ? Outcome::Holds : Outcome::Fails;
}

std::optional<bool> stringPredicate(const QString& installedVersion, const QString& predicate)
{
    const QString text = predicate.trimmed();
    // Tested before any parsing, so a version that isn't numeric still matches * or its own exact
    // text.
    if (text == QLatin1String("*") || text == installedVersion)
        return true;
    // Text after a hyphen is given no order here, so such a version gets no answer beyond the
    // exact matches above.
    if (installedVersion.contains(QLatin1Char('-')))
        return std::nullopt;
    const QRegularExpressionMatch installedMatch = installedPattern().match(installedVersion);
    if (!installedMatch.hasMatch())
        return std::nullopt;
    const QList<int> installed =
        withoutTrailingZeros(QVersionNumber::fromString(installedMatch.captured(1)).segments());

    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    bool inconclusive = false;
    for (const QString& alternative : text.split(QStringLiteral("||"))) {
        const QStringList terms = alternative.trimmed().split(blanks, Qt::SkipEmptyParts);
        if (terms.isEmpty())
            return std::nullopt;
        bool failed = false;
        bool unrecognized = false;
        for (const QString& t : terms) {
            const Outcome outcome = term(installed, t);
            failed = failed || outcome == Outcome::Fails;
            unrecognized = unrecognized || outcome == Outcome::Unrecognized;
        }
        // A failed term settles its alternative even beside an unrecognized one. For ">=1.20 foo",
        // 1.19 fails outright, while 1.21 leaves the alternative inconclusive.
        if (!failed && !unrecognized)
            return true;
        if (!failed)
            inconclusive = true;
    }
    // A later alternative could still have returned true, so doubt is reported once all of them
    // have been tried.
    if (inconclusive)
        return std::nullopt;
    return false;
}

}  // namespace

std::optional<bool> matchesVersionPredicate(const QString& installedVersion, const QJsonValue& predicate)
{
    if (predicate.isArray()) {
        bool unrecognized = false;
        for (const QJsonValue& element : predicate.toArray()) {
            const std::optional<bool> result = matchesVersionPredicate(installedVersion, element);
            // An empty optional doesn't equal true, and !result below means empty, not false. An
            // empty array skips the loop and gives false.
            if (result == true)
                return true;
            unrecognized = unrecognized || !result;
        }
        if (unrecognized)
            return std::nullopt;
        return false;
    }
    if (!predicate.isString())
        return std::nullopt;
    return stringPredicate(installedVersion, predicate.toString());
}

}  // namespace Quorvale
