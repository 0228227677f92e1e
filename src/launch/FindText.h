#pragma once

#include <QStringView>

#include <string_view>

// Whether `needle` occurs in `text`. Qt's own search costs more than a log
// line is long; a first-character scan is far cheaper there. Long texts keep
// Qt's search, whose cost does not grow with the needle.
inline bool containsText(QStringView text, QStringView needle)
{
    if (text.size() > 512)
        return text.contains(needle);
    const std::u16string_view haystack(text.utf16(), size_t(text.size()));
    return haystack.find(std::u16string_view(needle.utf16(), size_t(needle.size()))) != std::u16string_view::npos;
}
