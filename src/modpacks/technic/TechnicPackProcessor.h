#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <expected>

class SettingsObject;

namespace Technic {

// What the processor asks of the new instance's component list.
class ComponentRequests {
public:
    virtual ~ComponentRequests() = default;
    virtual void setComponentVersion(const QString& uid, const QString& version, bool important) = 0;
    virtual void installJarMods(const QStringList& files) = 0;
};

// Turns a Technic pack unpacked into the staging folder's "minecraft" folder
// into an instance: name and icon in "instance.cfg", and the game, its loader
// or the modded jar in the component list. run() works on the calling thread
// and emits exactly one of succeeded or failed before it returns.
class TechnicPackProcessor : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    void run(SettingsObject* globalSettings, const QString& instanceName, const QString& iconKey,
             const QString& stagingPath, const QString& minecraftVersion, bool isSolder = false);

    // The component requests of the pack in the staging folder, made in
    // order on `components`; the failure text when the pack cannot be read.
    static std::expected<void, QString> requestComponents(ComponentRequests& components, const QString& stagingPath,
                                                          const QString& minecraftVersion);

signals:
    void succeeded();
    void failed(const QString& reason);
};

}  // namespace Technic
