#pragma once

#include "core/Installable.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <map>
#include <memory>

class SettingsObject;

// The launcher's own settings beside the global ones, one store per feature
// area ("Appearance", "Notifications"), each an INI file "<area>.conf" in one
// folder: the user's configuration folder under "Quorvale" for the program.
// The application holds its stores with the other settings and installs them;
// without that (tests, tools) there are no stores and every key reads its
// default. Used on the GUI thread.
class SettingsStores : public Installable<SettingsStores> {
public:
    // Without a folder there are no stores.
    explicit SettingsStores(QString folder = {});
    ~SettingsStores() override;

    // The store of the area, opened on first use; null without a folder.
    SettingsObject* store(const QString& area);

    // The key of the area's store in the installed stores, registered with
    // `fallback` as its default on first use; `fallback` without a store.
    static QVariant value(const QString& area, const QString& key, const QVariant& fallback);

    // "<user configuration folder>/Quorvale", where the program keeps them.
    static QString defaultFolder();

    // Moves "<area>.conf" in folder aside when it is there but is no regular
    // file (a FIFO, a device, or a link to one), and tells which through
    // KeptFiles: windows read some areas through QSettings of their own, which
    // would wait on a FIFO for ever or read a device without end. Before any
    // of them is opened.
    static void setAsideUnusableFiles(const QString& folder, const QStringList& areas);

private:
    QString m_folder;
    std::map<QString, std::unique_ptr<SettingsObject>> m_stores;
};
