/*
 * Plain records for the FTB service's pack and version data, together with the functions that fill
 * them from JSON. A Modpack lists its versions only as VersionInfo; targets and files come with
 * the separate Version record. Numbers and flags start at zero or false, so a field that was not
 * read has a defined value.
 */
#pragma once

#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>

#include <expected>

namespace FTB {

struct Art {
    int id = 0;
    QString url;
    QString type;
    int width = 0;
    int height = 0;
    bool compressed = false;
    QString sha1;
    int size = 0;
    qint64 updated = 0;
};

struct Author {
    int id = 0;
    QString name;
    QString type;
    QString website;
    qint64 updated = 0;
};

struct Tag {
    int id = 0;
    QString name;
};

struct Specs {
    int id = 0;
    int minimum = 0;
    int recommended = 0;
};

struct VersionInfo {
    int id = 0;
    QString name;
    QString type;
    qint64 updated = 0;
    Specs specs;
};

struct Modpack {
    int id = 0;
    QString name;
    QString synopsis;
    QString description;
    QString type;
    bool featured = false;
    int installs = 0;
    int plays = 0;
    qint64 updated = 0;
    qint64 refreshed = 0;
    QList<Art> art;
    QList<Author> authors;
    QList<VersionInfo> versions;
    QList<Tag> tags;
    // Derived in readModpack, not a JSON key: the filtered name in lower case with .png added.
    QString safeName;
};

struct Target {
    int id = 0;
    QString type;
    QString name;
    QString version;
    qint64 updated = 0;
};

// A file with an empty url is hosted on CurseForge under these ids.
struct CurseForgeIds {
    int project = 0;
    int file = 0;
};

struct File {
    int id = 0;
    QString type;
    QString path;
    QString name;
    QString version;
    // May be empty after reading; the install task fills it in when CurseForge yields an address.
    QString url;
    QString sha1;
    int size = 0;
    bool clientonly = false;
    // The install task neither looks up nor downloads such files.
    bool serveronly = false;
    bool optional = false;
    qint64 updated = 0;
    CurseForgeIds curseforge;
};

struct Version {
    int id = 0;
    int parent = 0;
    QString name;
    QString type;
    int installs = 0;
    int plays = 0;
    qint64 updated = 0;
    qint64 refreshed = 0;
    Specs specs;
    QList<Target> targets;
    QList<File> files;
};

// Each fills the record in key order and stops at the first error; a record
// whose read failed is partly filled and must be discarded.
std::expected<void, QString> readModpack(Modpack& pack, const QJsonObject& object);
std::expected<void, QString> readVersion(Version& version, const QJsonObject& object);
std::expected<void, QString> readArt(Art& art, const QJsonObject& object);
std::expected<void, QString> readSpecs(Specs& specs, const QJsonObject& object);

}  // namespace FTB

// Lets a Modpack be stored in a QVariant, for example as model data.
Q_DECLARE_METATYPE(FTB::Modpack)
