/*
 * Loads translations from one PO file into two hash tables and answers Qt's lookups from them. The
 * constructor stores the file name and runs the parser once; it walks the lines as a small state
 * machine, gathers the raw bytes of one entry and stores that entry when the next one begins or
 * the input ends. Both tables are built aside and moved in only after the last line, so a parse
 * that stops early leaves the translator reporting itself as empty. Storing and looking up build
 * the same byte keys, so the two must change together.
 */
#include "application/POTranslator.h"

#include "core/FileSystem.h"

#include <QBuffer>
#include <QDebug>
#include <QFile>
#include <QHash>

#include <cctype>

// Named, not anonymous: the translator's own class holds entries, and
// compiled in a batch this file is an included one, where a class holding a
// type of an anonymous namespace is warned of.
namespace potranslator {

struct POEntry {
    QString text;
    bool fuzzy = false;
};

}  // namespace potranslator

using potranslator::POEntry;

namespace {

// Appends the unescaped bytes of one quoted string to `out`; false (and a log
// line) when the string is malformed, with nothing appended.
bool readString(const QByteArray& fragment, QByteArray& out)
{
    const qsizetype size = fragment.size();
    if (size < 2) {
        qDebug() << "String fragment is too short";
        return false;
    }
    if (!fragment.startsWith('"')) {
        qDebug() << "String fragment does not start with \"";
        return false;
    }
    if (!fragment.endsWith('"')) {
        qDebug() << "String fragment does not end with \", instead, there is" << fragment.at(size - 1);
        return false;
    }
    // Collected apart from `out`, so a bad escape halfway through a continuation string leaves the
    // text gathered so far as it was.
    QByteArray result;
    const qsizetype end = size - 1;
    qsizetype i = 1;
    while (i < end) {
        const char c = fragment.at(i);
        if (c != '\\') {
            result.append(c);
            ++i;
            continue;
        }
        ++i;
        // The closing quote lies outside the range, so a backslash right before it has nothing to
        // escape: in "ab\" the end is 4, the backslash sits at 3, and the step to 4 lands here.
        if (i >= end) {
            qDebug() << "Unterminated escape sequence...";
            return false;
        }
        const char e = fragment.at(i);
        switch (e) {
        case '"': result.append('"'); ++i; continue;
        case '\\': result.append('\\'); ++i; continue;
        case 'a': result.append('\a'); ++i; continue;
        case 'b': result.append('\b'); ++i; continue;
        case 'f': result.append('\f'); ++i; continue;
        case 'n': result.append('\n'); ++i; continue;
        case 'r': result.append('\r'); ++i; continue;
        case 't': result.append('\t'); ++i; continue;
        case 'v': result.append('\v'); ++i; continue;
        default: break;
        }
        // Octal digits give one raw byte, not a character: \303 goes 3, 24, 195. A letter outside
        // ASCII may take several such escapes, and its bytes are decoded together as UTF-8 only
        // when the entry is committed.
        if (e >= '0' && e <= '7') {
            quint8 value = 0;
            while (i < end && fragment.at(i) >= '0' && fragment.at(i) <= '7') {
                value = quint8(value * 8 + (fragment.at(i) - '0'));
                ++i;
            }
            result.append(char(value));
            continue;
        }
        // The x itself is skipped first; then \x41 goes 4, 65 and appends 'A'. Letters are lowered
        // before the offset from 'a' is taken, so both cases of hex digits work.
        if (e == 'x') {
            ++i;
            quint8 value = 0;
            while (i < end && std::isxdigit(static_cast<unsigned char>(fragment.at(i)))) {
                const char h = fragment.at(i);
                const int digit = (h >= '0' && h <= '9') ? h - '0' : (std::tolower(static_cast<unsigned char>(h)) - 'a' + 10);
                value = quint8(value * 16 + digit);
                ++i;
            }
            result.append(char(value));
            continue;
        }
        qDebug() << "Invalid escape sequence character:" << e;
        return false;
    }
    out.append(result);
    return true;
}

}  // namespace

struct POTranslatorPrivate {
    QString filename;
    QHash<QByteArray, POEntry> mapping;
    QHash<QByteArray, POEntry> mappingDisambiguation;
    bool loaded = false;

    void reload();
    const POEntry* find(const char* context, const char* sourceText, const char* disambiguation) const;
};

void POTranslatorPrivate::reload()
{
    // A regular file only, never blocking, within the data file bound.
    const auto bytes = FS::read(filename);
    QBuffer file;
    file.setData(bytes.value_or(QByteArray()));
    if (!bytes || !file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qDebug().noquote() << "Failed to open PO file:" << (bytes ? filename : bytes.error());
        return;
    }

    // Names the keyword read last. It decides which field a continuation string extends and which
    // keyword may follow: msgstr needs Id, and neither msgctxt nor msgid may come while an id
    // still waits for its msgstr.
    enum class Mode { Initial, Context, Id, Str } mode = Mode::Initial;
    QByteArray context, disambiguation, id, str;
    bool fuzzy = false;
    bool nextFuzzy = false;
    QHash<QByteArray, POEntry> newMapping;
    QHash<QByteArray, POEntry> newMappingDisambiguation;

    auto commit = [&] {
        // An empty msgstr is kept with a null text, because Qt takes a null result as "no
        // translation" and goes on to other translators or the source text. An empty but non-null
        // string would be shown as blank.
        POEntry entry{ str.isEmpty() ? QString() : QString::fromUtf8(str), fuzzy };
        // The PO header has an empty msgid and is dropped here. A later entry with the same key
        // replaces the earlier one.
        if (!id.isEmpty()) {
            // For context Menu, id Open and disambiguation toolbar the keys are Menu|Open and
            // Menu|Open@toolbar. The plain key is stored as well, so that find can fall back to
            // it.
            const QByteArray key = context + '|' + id;
            newMapping.insert(key, entry);
            if (!disambiguation.isEmpty())
                newMappingDisambiguation.insert(key + '@' + disambiguation, entry);
        }
        // readString appends to these fields, so text left behind would run into the next entry.
        context.clear();
        disambiguation.clear();
        id.clear();
        str.clear();
    };
    // A "#, fuzzy" comment marks the entry that starts after it.
    auto beginEntry = [&] {
        fuzzy = nextFuzzy;
        nextFuzzy = false;
    };
    // A msgctxt of Menu|toolbar becomes context Menu with disambiguation toolbar; without a bar
    // the whole string stays the context.
    auto splitContext = [&] {
        const QList<QByteArray> parts = context.split('|');
        context = parts.value(0);
        if (parts.size() >= 2 && !parts.at(1).isEmpty())
            disambiguation = parts.at(1);
    };

    int lineNumber = 0;
    // Stepped in the loop head, so the blank and comment lines that continue early are counted
    // too.
    for (; !file.atEnd(); ++lineNumber) {
        QByteArray line = file.readLine();
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.isEmpty())
            continue;

        if (line.startsWith('#')) {
            if (line.contains(", fuzzy"))
                nextFuzzy = true;
            continue;
        }

        if (line.startsWith('"')) {
            QByteArray* target = nullptr;
            switch (mode) {
            case Mode::Initial:
                qDebug() << "Unexpected escaped string during initial state... line:" << lineNumber;
                return;
            case Mode::Context: target = &context; break;
            case Mode::Id: target = &id; break;
            case Mode::Str: target = &str; break;
            }
            if (!readString(line, *target)) {
                qDebug() << "Badly formatted string on line:" << lineNumber;
                return;
            }
            continue;
        }

        if (line.startsWith("msgctxt ")) {
            if (mode == Mode::Context || mode == Mode::Id) {
                qDebug() << "Unexpected msgctxt line:" << lineNumber;
                return;
            }
            // Only a new keyword after a msgstr shows that the entry is complete, so it is stored
            // here, before its fields are reused.
            if (mode == Mode::Str)
                commit();
            beginEntry();
            if (readString(line.mid(8), context)) {
                splitContext();
                mode = Mode::Context;
            }
        } else if (line.startsWith("msgid ")) {
            if (mode == Mode::Id) {
                qDebug() << "Unexpected msgid line:" << lineNumber;
                return;
            }
            if (mode == Mode::Str)
                commit();
            // After a msgctxt the entry has already begun; beginning it again would overwrite its
            // fuzzy flag with the nextFuzzy just cleared.
            if (mode != Mode::Context)
                beginEntry();
            if (readString(line.mid(6), id))
                mode = Mode::Id;
        } else if (line.startsWith("msgstr ")) {
            if (mode != Mode::Id) {
                qDebug() << "Unexpected msgstr line:" << lineNumber;
                return;
            }
            if (readString(line.mid(7), str))
                mode = Mode::Str;
        } else {
            qDebug() << "I did not understand line:" << lineNumber << ":" << line;
        }
    }
    // No keyword follows the last entry, so it is stored here.
    commit();
    mapping = std::move(newMapping);
    mappingDisambiguation = std::move(newMappingDisambiguation);
    loaded = true;
}

// An unknown disambiguation falls back to the plain key, where the entry stored last for that
// context and id wins. The pointer leads into the table and holds only until the tables are
// replaced.
const POEntry* POTranslatorPrivate::find(const char* context, const char* sourceText, const char* disambiguation) const
{
    const QByteArray key = QByteArray(context) + '|' + QByteArray(sourceText);
    if (disambiguation) {
        auto it = mappingDisambiguation.constFind(key + '@' + QByteArray(disambiguation));
        if (it != mappingDisambiguation.cend())
            return &it.value();
    }
    auto it = mapping.constFind(key);
    if (it != mapping.cend())
        return &it.value();
    return nullptr;
}

POTranslator::POTranslator(const QString& filename, QObject* parent)
    : QTranslator(parent), d(std::make_unique<POTranslatorPrivate>())
{
    d->filename = filename;
    d->reload();
}

// Defined here because the unique_ptr needs the complete private type to delete it, and the header
// only declares that type.
POTranslator::~POTranslator() = default;

// The plural count is ignored. A fuzzy entry is logged but still used, while a missing or empty
// one gives a null string, which sends Qt on to its next source.
QString POTranslator::translate(const char* context, const char* sourceText, const char* disambiguation, int) const
{
    const POEntry* entry = d->find(context, sourceText, disambiguation);
    if (!entry)
        return {};
    const QByteArray key = QByteArray(context) + '|' + QByteArray(sourceText);
    if (entry->text.isEmpty())
        qDebug() << "Translation entry has no content:" << key;
    if (entry->fuzzy)
        qDebug() << "Translation entry is fuzzy:" << key << "->" << entry->text;
    return entry->text;
}

// Tells whether the parse went through, not whether it found entries: a file with none still
// counts as loaded. Qt's installTranslator returns false for a translator that reports itself as
// empty.
bool POTranslator::isEmpty() const
{
    return !d->loaded;
}
