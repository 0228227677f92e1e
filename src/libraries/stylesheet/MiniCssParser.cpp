/*
 * Splits a text into named blocks and each block into properties, using one expression inside the
 * matches of the other. The constructor does all the parsing and fills m_values, which get() only
 * looks up.
 */
#include "libraries/stylesheet/MiniCssParser.h"

#include <QRegularExpression>

namespace {

// Built before any thread starts; matching a shared expression is thread-safe.
const QRegularExpression s_blockExpression(QStringLiteral(R"([#.]?(@?\w+?)\s*\{(.*?)\})"),
                                           QRegularExpression::DotMatchesEverythingOption);
// Groups 2, 3 and 4 hold a double-quoted, single-quoted or bare value. A quote after a backslash
// does not end the value, and the backslash stays in it.
const QRegularExpression s_propertyExpression(
    QStringLiteral(R"re((\S+?)\s*:\s*(?:\"(.*?)(?<!\\)\"|'(.*?)(?<!\\)'|(\S+?))\s*(?:;|$))re"));

}  // namespace

MiniCssParser::MiniCssParser(const QString& text)
{
    if (text.size() > kMaxTextLength)
        return;
    auto blocks = s_blockExpression.globalMatch(text);
    while (blocks.hasNext()) {
        const QRegularExpressionMatch block = blocks.next();
        const QString blockName = block.captured(1);
        auto properties = s_propertyExpression.globalMatch(block.captured(2));
        while (properties.hasNext()) {
            const QRegularExpressionMatch property = properties.next();
            QString value;
            // Tests whether the group took part, not whether it has text, so a quoted empty value
            // stays empty.
            if (property.hasCaptured(2))
                value = property.captured(2);
            else if (property.hasCaptured(3))
                value = property.captured(3);
            else
                value = property.captured(4);
            // Repeats are appended: x: 1; x: 2; stores both, and get() returns "2".
            m_values[blockName + QLatin1Char('.') + property.captured(1)].append(value);
        }
    }
}

std::optional<QString> MiniCssParser::get(const QString& name) const
{
    const auto it = m_values.constFind(name);
    if (it == m_values.constEnd() || it->isEmpty())
        return std::nullopt;
    return it->last();
}
