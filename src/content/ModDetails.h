#pragma once

#include "platforms/ModLoaderType.h"

#include <QList>
#include <QString>
#include <QStringList>

// One licence a mod names: built from a licence text, or field by field.
struct ModLicense {
    QString name;
    QString id;
    QString url;
    QString description;

    ModLicense() = default;
    ModLicense(const QString& name, const QString& id, const QString& url, const QString& description)
        : name(name), id(id), url(url), description(description)
    {
    }
    // Words of the text; a web address among them (bare or in parentheses) becomes the url.
    explicit ModLicense(const QString& license);

    bool operator==(const ModLicense&) const = default;
};

// What a mod file says about itself. An empty modId means no details.
struct ModDetails {
    QString modId;
    QString name;
    QString version;
    QString gameVersion;
    QString homeUrl;
    QString description;
    QStringList authors;
    QString issueTracker;
    QList<ModLicense> licenses;
    QString iconFile;
    QStringList dependencies;
    ModPlatform::ModLoaderType loader{};

    // Also called home_page and icon_path where the mod item reads them.
    const QString& home_page() const { return homeUrl; }
    const QString& icon_path() const { return iconFile; }

    bool operator==(const ModDetails&) const = default;
};
