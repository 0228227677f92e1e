#pragma once

#include <QJsonObject>
#include <QMetaType>
#include <QString>

#include <expected>
#include <set>

namespace Meta {

// A component a version needs ("requires") or cannot be used with ("conflicts").
// Ordered and compared by uid only.
struct Require {
    QString uid;
    QString equalsVersion;
    QString suggests;

    bool operator<(const Require& other) const { return QString::compare(uid, other.uid, Qt::CaseSensitive) < 0; }
    bool operator==(const Require& other) const { return uid == other.uid; }
};

using RequireSet = std::set<Require>;

// The format this reader knows is 1; 0 is read as 1.
std::expected<int, QString> parseFormatVersion(const QJsonObject& obj, bool required);
// Reads the array under key into out; the first entry of a uid wins.
std::expected<void, QString> parseRequires(const QJsonObject& obj, RequireSet* out, const QString& key);
void serializeRequires(QJsonObject& obj, const RequireSet* set, const QString& key);
void serializeFormatVersion(QJsonObject& obj, int version);

} // namespace Meta

Q_DECLARE_METATYPE(std::set<Meta::Require>)
