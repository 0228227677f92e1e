/*
 * Carries out the world and cover tools as chains of prompts in which each answer arrives in a
 * callback that opens the next step or writes the file. An empty answer ends a chain without a
 * message. The instance can be destroyed while a prompt is open, so callbacks hold either a
 * QPointer to it, tested on every entry, or just its copied id. The context is captured by value,
 * so no callback refers back to the caller's reference.
 */
#include "studio/StudioWorlds.h"

#include "game/MinecraftInstance.h"
#include "studio/BoundedImage.h"
#include "studio/StudioContext.h"
#include "studio/StudioKit.h"
#include "studio/StudioPrompts.h"
#include "studio/StudioServices.h"
#include "studio/WorldTools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QMetaObject>
#include <QPointer>
#include <QStandardPaths>
#include <QWidget>

namespace Quorvale::Studio {

namespace {

// Free functions have no QObject::tr, so the translation context is named here; a text without a
// translation comes back unchanged.
QString tr(const char* text)
{
    return QCoreApplication::translate("Quorvale::Studio", text);
}

// Kept as source text and translated at each use, so the language in force when the prompt opens
// applies.
const char* const imageFilter = "Images (*.png *.jpg *.webp)";

// Writes the instance's cover from the image file the user chose.
void setInstanceCover(QWidget* parent, MinecraftInstance* instance, const QString& file)
{
    const BoundedImage loaded = readBoundedImage(file);
    if (loaded.tooLarge) {
        report(parent, tr("Cover too large"), tr("Choose an image up to 8192 pixels per side."));
        return;
    }
    if (loaded.image.isNull())
        return;
    const QString folder = instance->instanceRoot() + QStringLiteral("/.quorvale");
    // Succeeds when the folder is already there. A folder that can't be made shows up as the
    // failed save below.
    QDir().mkpath(folder);
    if (!coverImage(loaded.image).save(folder + QStringLiteral("/cover.png"))) {
        report(parent, tr("Cover save failed"), file);
        return;
    }
    // The main window redraws the current instance once the tool has returned.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // The window is found by method signature, so this code needs no main window header. The
        // lookup takes the name with parentheses, the call takes it without. The method must stay
        // known to the meta-object system under this exact name, or the redraw silently stops. The
        // queued call runs later from the event loop.
        if (window->metaObject()->indexOfMethod("refreshCurrentInstance()") >= 0)
            QMetaObject::invokeMethod(window, "refreshCurrentInstance", Qt::QueuedConnection);
    }
}

}  // namespace

void worldManager(const StudioContext& services, QWidget*, MinecraftInstance* instance)
{
    services.studio->showInstanceWindow(instance, QStringLiteral("worlds"));
}

void worldThumbnail(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    if (!requireStopped(parent, instance))
        return;
    // The world, then its picture; the icon is written after a snapshot.
    const auto chosen = [services, parent, guard = QPointer(instance)](const QString& world) {
        // The guard reads null once the instance has been destroyed, which is handled like a
        // cancelled prompt.
        if (world.isEmpty() || !guard)
            return;
        services.prompts->openFileName(parent, tr("Choose cover image"), QString(), tr(imageFilter),
                                       [services, parent, guard, world](const QString& file) {
            if (file.isEmpty() || !guard)
                return;
            // The picture is decoded before the snapshot, so an unusable file ends the chain
            // without a backup being made.
            const BoundedImage loaded = readBoundedImage(file);
            if (loaded.tooLarge || loaded.image.isNull())
                return;
            // The callback carries the decoded image, so the file isn't read again after the
            // snapshot. Without a written snapshot the old icon stays untouched.
            services.studio->backupInstance(parent, guard, [parent, guard, world, image = loaded.image](bool written) {
                if (!written || !guard)
                    return;
                // The world's name serves as its folder name: "Alpha" under /g gives
                // /g/saves/Alpha/icon.png.
                const QString target = guard->gameRoot() + QStringLiteral("/saves/") + world + QStringLiteral("/icon.png");
                if (!worldIconImage(image).save(target))
                    report(parent, tr("Thumbnail failed"), tr("The world icon could not be written."));
            });
        });
    };
    chooseItem(services.prompts, parent, tr("World thumbnail"), worldNames(instance), chosen);
}

void worldShortcut(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    // Only the id is needed later, so copying it now spares the callbacks a guard on the instance.
    const auto chosen = [services, parent, id = instance->id()](const QString& world) {
        if (world.isEmpty())
            return;
        // A name the desktop could misread is refused before anything is asked or written.
        const auto content = worldShortcutContent(world, QCoreApplication::applicationFilePath(), id);
        if (!content) {
            report(parent, tr("Shortcut failed"), world);
            return;
        }
        const QString suggested =
            QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QLatin1Char('/') + world + QStringLiteral(".desktop");
        // The content is already built and copied into the callback; the chosen path decides only
        // where it is written.
        services.prompts->saveFileName(parent, tr("Save world shortcut"), suggested, tr("Desktop shortcut (*.desktop)"),
                                       [parent, content = *content](const QString& path) {
                                           if (path.isEmpty())
                                               return;
                                           if (!writeWorldShortcut(path, content))
                                               report(parent, tr("Shortcut failed"), path);
                                       });
    };
    chooseItem(services.prompts, parent, tr("World shortcut"), worldNames(instance), chosen);
}

void instanceCover(const StudioContext& services, QWidget* parent, MinecraftInstance* instance)
{
    services.prompts->openFileName(parent, tr("Instance cover"), QString(), tr(imageFilter),
                                   [parent, guard = QPointer(instance)](const QString& file) {
                                       if (!file.isEmpty() && guard)
                                           setInstanceCover(parent, guard, file);
                                   });
}

}  // namespace Quorvale::Studio
