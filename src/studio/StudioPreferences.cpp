#include "studio/StudioPreferences.h"

#include "studio/PreferencePages.h"
#include "studio/ToolDialog.h"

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
