#pragma once

#include <QMetaType>
#include <QString>
#include <QStringList>

namespace Technic {

// One pack of the Technic platform: the list fills the first fields, the page
// the details and the Solder builds.
struct Modpack {
    QString slug;
    QString title;
    QString iconUrl;
    QString iconFile;
    bool invalid = true;

    QString packUrl;
    bool usesSolder = false;
    QString gameVersion;
    bool detailsLoaded = false;
    QString platformUrl;
    QString user;
    QString description;
    QString version;
    bool buildsLoaded = false;
    QString recommended;
    QStringList builds;
};

}  // namespace Technic

Q_DECLARE_METATYPE(Technic::Modpack)
