/*
 * Splits a version text into sections once, at construction, and orders two versions by comparing
 * their sections pairwise until one pair differs. The shorter list is padded with absent sections,
 * whose rank depends on what they face.
 */
#include "meta/Version.h"

#include <QDebug>

namespace {

bool isDecimalDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return true;
    return c.unicode() > 0x7f && c.category() == QChar::Number_DecimalDigit;
}

int compareCharacters(const QString& a, const QString& b)
{
    const int result = QString::compare(a, b, Qt::CaseSensitive);
    return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int compareDigits(const QString& a, const QString& b)
{
    // Leading zeros are already stripped, so more digits mean a larger number: "11" beats "9"
    // without converting, and long numbers cannot overflow.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    return compareCharacters(a, b);
}

int compareSections(const Version::Section& x, const Version::Section& y)
{
    using Kind = Version::Section::Kind;
    // A missing section ranks above a pre-release but below anything else, so "1.21" sorts before
    // "1.21.1" yet after "1.21-rc1".
    if (x.kind == Kind::Absent) {
        // Both absent cannot happen: the walk stops at the longer list.
        return y.kind == Kind::PreRelease ? 1 : -1;
    }
    if (y.kind == Kind::Absent)
        return x.kind == Kind::PreRelease ? -1 : 1;
    if (x.kind == Kind::Number && y.kind == Kind::Number)
        return compareDigits(x.text, y.text);
    return compareCharacters(x.text, y.text);
}

} // namespace

Version::Version(const QString& text) : string(text)
{
    parse();
}

void Version::parse()
{
    using Kind = Section::Kind;
    sections.clear();
    const qsizetype n = string.size();
    qsizetype i = 0;
    while (i < n) {
        QChar c = string.at(i);
        if (c == u'+')
            break;

        // "1.21.11-rc1" becomes "1", ".", "21", ".", "11", "-rc" and "1", where only "-rc" is a
        // pre-release section.
        Section section;
        if (c == u' ' || c == u'-') {
            section.text += c;
            ++i;
            if (i >= n) {
                sections.append(section);
                break;
            }
            if (isDecimalDigit(string.at(i))) {
                // A lone separator before a number.
                sections.append(section);
                continue;
            }
            section.kind = Kind::PreRelease;
        } else if (isDecimalDigit(c)) {
            section.kind = Kind::Number;
        }

        // At least one character is taken here, since those that would stop a fresh section were
        // handled above; that keeps the outer loop moving.
        while (i < n) {
            c = string.at(i);
            if (section.kind == Kind::Number) {
                if (!isDecimalDigit(c))
                    break;
            } else {
                if (isDecimalDigit(c) || c == u'+')
                    break;
                // A dash ends plain text so that a pre-release can start, but inside a pre-release
                // it is kept as part of it.
                if (c == u'-' && section.kind == Kind::Text)
                    break;
            }
            section.text += c;
            ++i;
        }

        // "007" becomes "7", and "0" becomes empty, which is shorter and so lower than any other
        // number.
        if (section.kind == Kind::Number) {
            qsizetype zeros = 0;
            while (zeros < section.text.size() && section.text.at(zeros) == u'0')
                ++zeros;
            section.text.remove(0, zeros);
        }
        sections.append(section);
    }
}

int Version::compare(const Version& other) const
{
    const qsizetype count = std::max(sections.size(), other.sections.size());
    const Section absent{Section::Kind::Absent, {}};
    for (qsizetype i = 0; i < count; ++i) {
        const Section& x = i < sections.size() ? sections.at(i) : absent;
        const Section& y = i < other.sections.size() ? other.sections.at(i) : absent;
        const int result = compareSections(x, y);
        if (result != 0)
            return result;
    }
    return 0;
}

QDebug operator<<(QDebug debug, const Version& version)
{
    // Restores the caller's spacing settings when the function returns.
    QDebugStateSaver saver(debug);
    debug.nospace() << "Version{ string: " << version.string << ", sections: [ ";
    bool first = true;
    for (const auto& section : version.sections) {
        if (!first)
            debug << ", ";
        first = false;
        debug << section.text;
    }
    debug << " ]" << " }";
    return debug;
}
