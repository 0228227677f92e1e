/*
 * Reads a version text once, in the constructor, into numbers plus a parsed flag; the feature
 * tests and the ordering then work on those fields alone. An unparsed text keeps major 0, so the
 * methods check the flag before trusting the number.
 */
#include "java/JavaVersion.h"

#include <QRegularExpression>

JavaVersion::JavaVersion(const QString& text) : m_string(text)
{
    // Anchored at the start only: build numbers and extra parts after the
    // leading numbers ("+8", ".1") do not make the text unreadable.
    static const QRegularExpression legacy(
        QStringLiteral(R"(^1\.(\d+)(?:\.(\d+))?(?:_(\d+))?(?:-([0-9A-Za-z.]+))?)"));
    static const QRegularExpression modern(
        QStringLiteral(R"(^(\d+)(?:\.(\d+))?(?:\.(\d+))?(?:-([0-9A-Za-z.]+))?)"));

    // Legacy goes first because the modern pattern also matches its texts: "1.8.0_312" must give
    // major 8, minor 0, security 312, not major 1, minor 8.
    auto match = legacy.match(text);
    if (!match.hasMatch())
        match = modern.match(text);
    if (!match.hasMatch())
        return;

    bool ok = false;
    // Digits that overflow an int fail here and leave the version unparsed.
    m_major = match.captured(1).toInt(&ok);
    if (!ok) {
        m_major = 0;
        return;
    }
    // Groups that matched nothing convert to 0, so "17" equals "17.0.0".
    m_minor = match.captured(2).toInt();
    m_security = match.captured(3).toInt();
    m_prerelease = match.captured(4);
    m_parsed = true;
}

bool JavaVersion::requiresPermGen() const
{
    return !m_parsed || m_major < 8;
}

bool JavaVersion::isModular() const
{
    return m_parsed && m_major > 8;
}

bool JavaVersion::defaultsToUtf8() const
{
    return m_parsed && m_major > 17;
}

std::strong_ordering JavaVersion::operator<=>(const JavaVersion& other) const
{
    if (m_parsed != other.m_parsed)
        return m_parsed ? std::strong_ordering::greater : std::strong_ordering::less;
    if (!m_parsed)
        return QString::compare(m_string, other.m_string) <=> 0;
    if (auto c = m_major <=> other.m_major; c != 0)
        return c;
    if (auto c = m_minor <=> other.m_minor; c != 0)
        return c;
    if (auto c = m_security <=> other.m_security; c != 0)
        return c;
    // A release is newer than its prereleases.
    if (m_prerelease.isEmpty() != other.m_prerelease.isEmpty())
        return m_prerelease.isEmpty() ? std::strong_ordering::greater : std::strong_ordering::less;
    return QString::compare(m_prerelease, other.m_prerelease) <=> 0;
}
