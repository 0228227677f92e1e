#pragma once

#include <QString>

#include <compare>

// A Java version as a runtime reports it: the legacy "1.major[.minor][_security]"
// form and the modern "major[.minor][.security]" form, each with an optional
// "-prerelease". Only the leading numbers are read, so "17.0.8.1" and "17.0.2+8"
// parse; the text itself is kept unchanged for toString().
class JavaVersion {
public:
    JavaVersion() = default;
    explicit JavaVersion(const QString& text);

    QString toString() const { return m_string; }

    bool isParsed() const { return m_parsed; }
    int major() const { return m_major; }
    int minor() const { return m_minor; }
    int security() const { return m_security; }
    QString prerelease() const { return m_prerelease; }

    // Unparsed texts count as old: they get the PermGen option.
    bool requiresPermGen() const;
    bool isModular() const;
    bool defaultsToUtf8() const;

    // Parsed versions order by their numbers, a prerelease before its release;
    // unparsed ones come before every parsed one and order by text.
    std::strong_ordering operator<=>(const JavaVersion& other) const;
    bool operator==(const JavaVersion& other) const { return (*this <=> other) == 0; }

private:
    QString m_string;
    int m_major = 0;
    int m_minor = 0;
    int m_security = 0;
    QString m_prerelease;
    bool m_parsed = false;
};
