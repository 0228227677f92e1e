#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

// Reads blocks such as `@nilmod { name: "Example"; version: 1.0; }` into values
// named "@nilmod.name", "@nilmod.version". Not a CSS parser: no selectors,
// comments, nesting or escapes, just two regular expressions.
class MiniCssParser {
public:
    // Real texts are a few hundred bytes; a text longer than this reads as
    // empty, since the lazy expressions take quadratic time on hostile input.
    static constexpr qsizetype kMaxTextLength = 32 * 1024;

    explicit MiniCssParser(const QString& text);

    // The last value given for the name, or nothing when it was never given.
    std::optional<QString> get(const QString& name) const;

private:
    QMap<QString, QStringList> m_values;
};
