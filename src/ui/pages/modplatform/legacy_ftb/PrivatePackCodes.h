#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace LegacyFTB {

// The codes of the private packs the user added, kept one a line in
// "private_packs.txt" of the data folder. Saved when the store goes.
class PrivatePackCodes {
public:
    PrivatePackCodes() = default;
    ~PrivatePackCodes();
    PrivatePackCodes(const PrivatePackCodes&) = delete;
    PrivatePackCodes& operator=(const PrivatePackCodes&) = delete;

    void load();
    void save();
    void add(QString code);
    void remove(QString code);
    QStringList codes() const { return QStringList(m_codes.cbegin(), m_codes.cend()); }

    // The file's path; tests point it elsewhere.
    QString path = QStringLiteral("private_packs.txt");
    bool changed = false;

private:
    QSet<QString> m_codes;
};

}  // namespace LegacyFTB
