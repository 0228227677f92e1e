/*
 * Opens three preference pages; each maker returns an owning pointer, and release() gives the page
 * up to openPage, so nothing here may delete it.
 */
#include "studio/StudioPreferences.h"

#include "studio/PreferencePages.h"
#include "studio/StudioKit.h"
#include "studio/ToolDialog.h"

namespace Quorvale::Studio {

void sidebar(QWidget* parent)
{
    openPage(makeSidebarPage(parent).release());
}

void accessibilitySettings(QWidget* parent)
{
    openPage(makeAccessibilityPage(parent).release());
}

void notificationControls(QWidget* parent)
{
    openPage(makeNotificationsPage(parent).release());
}

}  // namespace Quorvale::Studio
