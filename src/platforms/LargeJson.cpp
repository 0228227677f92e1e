#include "platforms/LargeJson.h"

#include "core/Json.h"
#include "core/WorkerPool.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

namespace PlatformJson {

namespace {

// Below this the slicing costs more than it saves.
constexpr qsizetype minimumBytes = 256 * 1024;
constexpr qsizetype elementsPerSlice = 128;
// Well below the JSON parser's own nesting limit, so a slice never parses
// where the whole reply would not.
constexpr int maximumDepth = 512;

struct Layout {
    qsizetype members = 0;      // members of the top-level object
    qsizetype arrayOpen = -1;   // the '[' of the long array
    qsizetype arrayClose = -1;  // its ']'
    qsizetype commas = 0;       // the commas between its elements
    QList<qsizetype> cuts;      // every elementsPerSlice-th of those commas
};

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Finds the one array member of the top-level object that holds the most
// bytes. Nothing is validated here: the slices and the rest are parsed as JSON
// afterwards, and any surprise sends the caller back to the plain parse.
std::optional<Layout> scan(const QByteArray& bytes)
{
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    Layout best;
    Layout current;
    qsizetype members = 0;
    int depth = 0;
    bool inString = false;
    bool afterColon = false;  // a value of the top-level object comes next
    for (qsizetype i = 0; i < size; ++i) {
        if (inString) {
            // Jump to the next quote; it ends the string unless an odd run of
            // backslashes stands before it. Most strings are short names and
            // numbers written as text: those are looked through here, longer
            // ones by memchr.
            const qsizetype shortEnd = std::min(size, i + 24);
            while (i < shortEnd && data[i] != '"')
                ++i;
            if (i == shortEnd) {
                const void* quote = std::memchr(data + i, '"', std::size_t(size - i));
                if (!quote)
                    return std::nullopt;
                i = static_cast<const char*>(quote) - data;
            }
            qsizetype backslashes = 0;
            while (data[i - 1 - backslashes] == '\\')
                ++backslashes;
            if (backslashes % 2 == 0)
                inString = false;
            continue;
        }
        const char c = data[i];
        switch (c) {
            case '"':
                inString = true;
                afterColon = false;
                break;
            case ':':
                afterColon = depth == 1;
                members += afterColon ? 1 : 0;
                break;
            case '{':
            case '[':
                if (c == '[' && afterColon && depth == 1) {
                    current = Layout();
                    current.arrayOpen = i;
                }
                afterColon = false;
                if (++depth > maximumDepth)
                    return std::nullopt;
                break;
            case '}':
            case ']':
                afterColon = false;
                if (--depth < 0)
                    return std::nullopt;
                if (c == ']' && depth == 1 && current.arrayOpen >= 0) {
                    current.arrayClose = i;
                    if (best.arrayOpen < 0 || current.arrayClose - current.arrayOpen > best.arrayClose - best.arrayOpen)
                        best = current;
                    current = Layout();
                }
                break;
            case ',':
                afterColon = false;
                if (depth == 2 && current.arrayOpen >= 0 && ++current.commas % elementsPerSlice == 0)
                    current.cuts.append(i);
                break;
            default:
                if (!isSpace(c))
                    afterColon = false;
                break;
        }
    }
    if (inString || depth != 0 || best.arrayOpen < 0 || best.commas < 2 * elementsPerSlice)
        return std::nullopt;
    best.members = members;
    return best;
}

std::optional<QJsonDocument> parseSliced(const QByteArray& bytes, const Layout& layout)
{
    // The elements between the brackets, cut at every elementsPerSlice-th comma.
    std::vector<std::pair<qsizetype, qsizetype>> ranges;
    qsizetype start = layout.arrayOpen + 1;
    for (const qsizetype cut : layout.cuts) {
        ranges.emplace_back(start, cut);
        start = cut + 1;
    }
    ranges.emplace_back(start, layout.arrayClose);

    std::vector<std::optional<QJsonArray>> slices(ranges.size());
    auto parseSlice = [&](std::size_t index) {
        const auto [from, to] = ranges[index];
        QByteArray text;
        text.reserve(to - from + 2);
        text.append('[').append(bytes.constData() + from, to - from).append(']');
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(text, &error);
        if (error.error == QJsonParseError::NoError && document.isArray())
            slices[index] = document.array();
    };
    std::vector<std::size_t> indices(ranges.size());
    for (std::size_t i = 0; i < indices.size(); ++i)
        indices[i] = i;
    QtConcurrent::blockingMap(workerPool(), indices, parseSlice);

    // The rest of the reply, with the long array left empty.
    QByteArray rest;
    rest.reserve(bytes.size() - (layout.arrayClose - layout.arrayOpen) + 2);
    rest.append(bytes.constData(), layout.arrayOpen + 1).append(bytes.constData() + layout.arrayClose,
                                                                  bytes.size() - layout.arrayClose);
    QJsonParseError error{};
    const QJsonDocument skeleton = QJsonDocument::fromJson(rest, &error);
    // A repeated member name would make the pieces mean something else than the whole.
    if (error.error != QJsonParseError::NoError || !skeleton.isObject() || skeleton.object().size() != layout.members)
        return std::nullopt;

    QJsonArray all;
    for (const auto& slice : slices) {
        if (!slice)
            return std::nullopt;
        for (const QJsonValue& value : *slice)
            all.append(value);
    }
    // The member whose value is the empty array is the long one: find it by
    // the only empty array that the rest holds where the array stood.
    QJsonObject object = skeleton.object();
    QString member;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isArray() && it.value().toArray().isEmpty()) {
            if (!member.isNull())
                return std::nullopt;
            member = it.key();
        }
    }
    if (member.isNull())
        return std::nullopt;
    object.insert(member, all);
    return QJsonDocument(object);
}

bool worthSlicing(const QByteArray& bytes)
{
    return bytes.size() >= minimumBytes && QThread::idealThreadCount() > 1 && !bytes.startsWith("qbjs");
}

}  // namespace

bool readsInSlicesForTests(const QByteArray& bytes)
{
    if (!worthSlicing(bytes))
        return false;
    const auto layout = scan(bytes);
    return layout && parseSliced(bytes, *layout).has_value();
}

std::expected<QJsonDocument, QString> parseReply(const QByteArray& bytes, const QString& label)
{
    if (worthSlicing(bytes)) {
        if (const auto layout = scan(bytes)) {
            if (auto document = parseSliced(bytes, *layout))
                return *document;
        }
    }
    return parseJsonDocument(bytes, label);
}

}  // namespace PlatformJson
