#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <expected>

namespace ATLauncher {

enum class PackType { Public = 0, Private = 1 };

struct IndexedVersion {
    QString version;
    QString minecraft;
};

// One pack of the ATLauncher pack list.
struct IndexedPack {
    qint32 id = 0;
    qint32 position = 0;
    QString name;
    PackType type = PackType::Public;
    QList<IndexedVersion> versions;
    bool system = false;
    QString description;
    // The logo's file name: the name in ASCII letters and digits, lower case, ".png".
    QString safeName;
};

// Fills the record (appending to its versions); the first error stops it.
std::expected<void, QString> readIndexedPack(IndexedPack& pack, const QJsonObject& object);

}  // namespace ATLauncher

Q_DECLARE_METATYPE(ATLauncher::IndexedPack)
