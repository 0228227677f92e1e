#pragma once

#include <memory>

class QWidget;

namespace Quorvale::Studio {

class ToolDialog;

// The launcher-wide preference pages, built but not yet shown. They read and
// write the "Appearance" and "Notifications" stores; only the navigation
// page waits for its save button.
std::unique_ptr<ToolDialog> makeSidebarPage(QWidget* parent);
std::unique_ptr<ToolDialog> makeAccessibilityPage(QWidget* parent);
std::unique_ptr<ToolDialog> makeNotificationsPage(QWidget* parent);

}  // namespace Quorvale::Studio
