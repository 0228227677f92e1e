#pragma once

// Tools 7, 8 and 24: safe launch copy, mod isolation wizard, instance duplication.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

class ToolDialog;

// The page of tools 7 (safeCopy true) and 8.
void modIsolation(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy);

// A copy of the instance made through the copy task; the new instance (owned
// by the instance list) or null when nothing was created.
MinecraftInstance* duplicate(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool sandbox);

// The isolation page and the copy dialog built but not shown; the caller owns them.
ToolDialog* makeModIsolationPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy);
ToolDialog* makeDuplicateDialog(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool sandbox);

}  // namespace Quorvale::Studio
