#pragma once

#include "core/Installable.h"

#include <QString>

#include <functional>

class BaseInstance;
class InstanceList;
class MinecraftInstance;
class QNetworkAccessManager;
class QWidget;

namespace Quorvale::Studio {

// What the tool pages need of the running program: the instance list, the
// data folder (the shell's), the shared network access manager, launches and
// the windows of other layers. The default reaches the installed services of
// the layers below; tests install their own and record the calls.
class StudioServices : public Installable<StudioServices> {
public:
    virtual ~StudioServices();

    // The program's instance list, or null.
    virtual InstanceList* instances();
    virtual QString dataRoot();
    virtual QNetworkAccessManager* network();
    // Launches the instance, joining serverAddress when it is not empty;
    // false when nothing was started.
    virtual bool launch(MinecraftInstance* instance, const QString& serverAddress);
    // The instance's own window at a page id (empty: the first page).
    virtual void showInstanceWindow(BaseInstance* instance, const QString& page);
    // The instance studio on a section (the default has none to open).
    virtual void showInstanceTools(QWidget* parent, MinecraftInstance* instance, const QString& section);
    // The content download dialog of a source ("modrinth", ...) searching for text.
    virtual void addContent(QWidget* parent, MinecraftInstance* instance, const QString& source, const QString& search);
    // A snapshot of the instance, without waiting; done gets false (already
    // told) when what was to follow stops. done never runs once parent is gone.
    virtual void backupInstance(QWidget* parent, MinecraftInstance* instance, std::function<void(bool written)> done);
};

}  // namespace Quorvale::Studio
