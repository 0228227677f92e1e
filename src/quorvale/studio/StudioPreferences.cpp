#include "quorvale/studio/StudioPreferences.h"

#include "quorvale/studio/PreferencePages.h"
#include "quorvale/studio/ToolDialog.h"

namespace Quorvale::Studio {

void sidebar(QWidget* parent)
{
    makeSidebarPage(parent)->exec();
}

void accessibilitySettings(QWidget* parent)
{
    makeAccessibilityPage(parent)->exec();
}

void notificationControls(QWidget* parent)
{
    makeNotificationsPage(parent)->exec();
}

}  // namespace Quorvale::Studio
