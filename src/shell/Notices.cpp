/*
 * Shows a desktop notice on one tray icon, made at the first notice and reused by later ones.
 * notify() tests the category switch and then the tray before it touches the icon, so a refused
 * notice neither makes nor shows it. Each shown notice restarts the icon's hide countdown.
 */
#include "shell/Notices.h"

#include "shell/ShellServices.h"

#include <QApplication>
#include <QPointer>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QTimer>

namespace Quorvale::Features {

namespace {

QPointer<QSystemTrayIcon>& tray()
{
    // Goes null when the application object, the icon's parent, deletes the icon on its own
    // destruction.
    static QPointer<QSystemTrayIcon> icon;
    return icon;
}

}  // namespace

QSystemTrayIcon* noticeTrayForTests()
{
    return tray();
}

void notify(ShellServices* shell, const QString& category, const QString& title, const QString& message)
{
    // A category with no stored value counts as switched on.
    if (!QSettings(QStringLiteral("Quorvale"), QStringLiteral("Notifications")).value(category, true).toBool())
        return;
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || !shell || !shell->systemTrayAvailable())
        return;
    QPointer<QSystemTrayIcon>& icon = tray();
    if (!icon) {
        icon = new QSystemTrayIcon(QApplication::windowIcon(), QCoreApplication::instance());
        // One timer for every notice: each restarts it, so an earlier
        // notice's countdown never cuts a later one short.
        auto* hide = new QTimer(icon);
        hide->setObjectName(QStringLiteral("quorvaleNoticeHide"));
        hide->setSingleShot(true);
        hide->setInterval(10000);
        QObject::connect(hide, &QTimer::timeout, icon, [] {
            if (tray())
                tray()->hide();
        });
    }
    icon->setVisible(true);
    shell->showTrayMessage(icon, title, message);
    if (auto* hide = icon->findChild<QTimer*>(QStringLiteral("quorvaleNoticeHide")))
        hide->start();
}

}  // namespace Quorvale::Features
