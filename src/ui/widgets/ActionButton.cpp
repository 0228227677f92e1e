#include "ui/widgets/ActionButton.h"

#include <QAction>
#include <QMenu>

ActionButton::ActionButton(QAction* action, QWidget* parent, bool useDefaultAction)
    : QToolButton(parent), boundAction(action), useDefaultAction(useDefaultAction)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Read by the KDE style: 1 puts the icon and text at the left.
    setProperty("_kde_toolButton_alignment", 1);
    if (useDefaultAction)
        setDefaultAction(action);
    else
        connect(this, &ActionButton::clicked, action, &QAction::trigger);
    connect(action, &QAction::changed, this, &ActionButton::actionChanged);
    actionChanged();
}

void ActionButton::actionChanged()
{
    setEnabled(boundAction->isEnabled());
    const bool directLaunch = boundAction->property("quorvaleDirectLaunch").toBool();
    if (boundAction->menu()) {
        const bool popupOnly = boundAction->property("quorvalePopupOnly").toBool();
        setPopupMode(popupOnly ? QToolButton::InstantPopup : QToolButton::MenuButtonPopup);
    }
    if (directLaunch) {
        setPopupMode(QToolButton::DelayedPopup);
        setObjectName(QStringLiteral("quorvalePlayButton"));
        setMinimumSize(160, 47);
    }
    if (!useDefaultAction) {
        setMenu(directLaunch ? nullptr : boundAction->menu());
        setChecked(boundAction->isChecked());
        setCheckable(boundAction->isCheckable());
        setText(boundAction->text());
        setIcon(boundAction->icon());
        setToolTip(boundAction->toolTip());
        setHidden(!boundAction->isVisible());
    }
    // Screen readers name an icon-only button by its action too.
    const QString name = boundAction->iconText();
    setAccessibleName(name.isEmpty() ? boundAction->toolTip() : name);
    // The bar's buttons never take the keyboard focus; their actions carry
    // the shortcuts.
    setFocusPolicy(Qt::NoFocus);
}
