#pragma once

#include <QList>
#include <QString>

class QDebug;

// A version text split into number, text and pre-release sections so that
// "1.21.11" sorts after "1.21.9" and "1.21.11-rc1" before "1.21.11".
// Build metadata after "+" is ignored.
class Version {
public:
    struct Section {
        enum class Kind : quint8 { Absent = 0, Text = 1, Number = 2, PreRelease = 3 };
        Kind kind = Kind::Text;
        QString text;
    };

    Version() = default;
    explicit Version(const QString& text);

    // -1, 0 or +1.
    int compare(const Version& other) const;

    bool operator<(const Version& other) const { return compare(other) < 0; }
    bool operator<=(const Version& other) const { return compare(other) <= 0; }
    bool operator>(const Version& other) const { return compare(other) > 0; }
    bool operator>=(const Version& other) const { return compare(other) >= 0; }
    bool operator==(const Version& other) const { return compare(other) == 0; }
    bool operator!=(const Version& other) const { return compare(other) != 0; }

    QString toString() const { return string; }

    QString string;
    QList<Section> sections;

private:
    void parse();
};

QDebug operator<<(QDebug debug, const Version& version);
