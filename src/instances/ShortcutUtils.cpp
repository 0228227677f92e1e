#include "instances/ShortcutUtils.h"

#include "buildconfig/BuildConfig.h"
#include "core/DesktopShortcut.h"
#include "core/AtomicSave.h"
#include "core/FileSystem.h"
#include "instances/BaseInstance.h"
#include "instances/IconList.h"
#include "instances/InstanceIcon.h"
#include "instances/InstanceServices.h"
#include "instances/ShortcutServices.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPixmap>
#include <QPointer>

namespace ShortcutUtils {

namespace {
QString tr(const char* text)
{
    return QCoreApplication::translate("ShortcutUtils", text);
}

QIcon iconFor(const ShortcutRequest& request)
{
    IconList* icons = InstanceServices::get()->icons();
    const QString key = request.iconKey.isEmpty() ? request.instance->iconKey() : request.iconKey;
    const InstanceIcon* record = icons ? icons->icon(key) : nullptr;
    if (!record && icons)
        record = icons->icon(QStringLiteral("grass"));
    return record ? record->icon() : QIcon();
}

QString safeFileName(const ShortcutRequest& request)
{
    return FS::shortcutFileName(request.name);
}
}  // namespace

bool createShortcut(const ShortcutRequest& request, const QString& filePath)
{
    if (!request.instance)
        return false;
    ShortcutServices* services = ShortcutServices::get();

    QString program = services->programPath();
    const QIcon icon = iconFor(request);

    if (program.startsWith(QLatin1String("/tmp/.mount_"))) {
        program = services->appImage();
        if (program.endsWith(QLatin1Char('/')))
            program.chop(1);
        if (program.isEmpty()) {
            services->critical(request.parent,
                               tr("Launcher is running as misconfigured AppImage? ($APPIMAGE environment variable is "
                                  "missing)"));
            // An entry without a program would start nothing.
            return false;
        }
    }

    const QString iconPath = FS::combinePath(request.instance->instanceRoot(), QStringLiteral("icon.png"));
    const bool iconExisted = QFileInfo::exists(iconPath);
    auto dropNewIcon = [&] {
        if (!iconExisted)
            QFile::remove(iconPath);
    };
    QPixmap pixmap = icon.pixmap(QSize(64, 64), QIcon::Normal, QIcon::Off);
    if (!pixmap.isNull() && pixmap.size() != QSize(64, 64))
        pixmap = pixmap.scaled(64, 64, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (pixmap.isNull() || !pixmap.save(&buffer, "PNG")) {
        services->critical(request.parent, tr("Failed to create icon for shortcut."));
        return false;
    }
    if (const auto saved = FS::saveFile(iconPath, png); !saved) {
        services->critical(request.parent, tr("Failed to create icon for shortcut: %1").arg(saved.error()));
        return false;
    }

    QStringList arguments;
    if (services->isFlatpak()) {
        program = QStringLiteral("flatpak");
        arguments << QStringLiteral("run") << BuildConfig.applicationId;
    }
    arguments << QStringLiteral("--launch") << request.instance->uuid();
    arguments << request.extraArgs;

    const QString written = FS::createShortcut(filePath, program, arguments, request.name, iconPath);
    if (written.isEmpty()) {
        dropNewIcon();
        services->critical(request.parent, tr("Failed to create %1 shortcut!").arg(request.targetString));
        return false;
    }
    request.instance->registerShortcut({ request.name, written, request.target });
    return true;
}

bool createOnDesktop(const ShortcutRequest& request)
{
    if (!request.instance)
        return false;
    const QString folder = FS::desktopDir();
    if (folder.isEmpty()) {
        ShortcutServices::get()->critical(request.parent, tr("Couldn't find desktop?!"));
        return false;
    }
    if (!createShortcut(request, FS::combinePath(folder, safeFileName(request))))
        return false;
    ShortcutServices::get()->information(request.parent,
                                         tr("Created a shortcut to this %1 on your desktop!").arg(request.targetString));
    return true;
}

bool createInApplications(const ShortcutRequest& request)
{
    if (!request.instance)
        return false;
    const QString folder = FS::applicationsDir();
    if (folder.isEmpty()) {
        ShortcutServices::get()->critical(request.parent, tr("Couldn't find applications folder?!"));
        return false;
    }
    if (!createShortcut(request, FS::combinePath(folder, safeFileName(request))))
        return false;
    ShortcutServices::get()->information(
        request.parent, tr("Created a shortcut to this %1 in your applications folder!").arg(request.targetString));
    return true;
}

bool createAtChosenPath(const ShortcutRequest& request, std::function<void(bool created)> done)
{
    if (!request.instance)
        return false;
    const QString suffix = QStringLiteral(".desktop");
    // The question goes with its parent window; the instance may go while it is open.
    QPointer<BaseInstance> instance = request.instance;
    ShortcutServices::get()->chooseSavePath(
        request.parent, tr("Create Shortcut"), FS::combinePath(FS::desktopDir(), safeFileName(request) + suffix),
        tr("Desktop Entries") + QStringLiteral(" (*") + suffix + QStringLiteral(")"), request.instance,
        [request, instance, suffix, done = std::move(done)](QString chosen) {
            bool created = false;
            if (instance && !chosen.isEmpty()) {
                if (chosen.endsWith(suffix))
                    chosen.chop(suffix.size());
                created = createShortcut(request, chosen);
                if (created)
                    ShortcutServices::get()->information(request.parent,
                                                         tr("Created a shortcut to this %1!").arg(request.targetString));
            }
            if (done)
                done(created);
        });
    return true;
}

}  // namespace ShortcutUtils
