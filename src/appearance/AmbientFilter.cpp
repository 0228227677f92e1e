#include "appearance/AmbientFilter.h"

#include "appearance/Appearance.h"
#include "appearance/StarLayer.h"

#include <QDialog>
#include <QEvent>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMessageBox>

namespace Quorvale {

bool AmbientFilter::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QWidget*>(watched);
    if (!window || event->type() != QEvent::Show || !window->isWindow())
        return false;
    // The launch verification draws its own stars.
    if (window->objectName() == QLatin1String("quorvaleVerification"))
        return false;
    if (!qobject_cast<QDialog*>(window) && !qobject_cast<QMainWindow*>(window) && !qobject_cast<QMenu*>(window))
        return false;
    if (window->findChild<QWidget*>(QStringLiteral("quorvaleStars"), Qt::FindDirectChildrenOnly))
        return false;
    new StarLayer(window);
    if (auto* box = qobject_cast<QMessageBox*>(window)) {
        // A box without a title of its own is titled with the product alone,
        // and the product name becomes the display name as on every window.
        const QString own = box->windowTitle();
        box->setWindowTitle(own.isEmpty() ? QStringLiteral("Quorvale") : QStringLiteral("Quorvale / ") + own);
        Appearance::rewriteTitle(box);
        box->setWindowIcon(QGuiApplication::windowIcon());
    }
    return false;
}

} // namespace Quorvale
