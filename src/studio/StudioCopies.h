#pragma once

// Tools 7, 8 and 24: safe launch copy, mod isolation wizard, instance duplication.

#include <QString>

#include <functional>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

class ToolDialog;

// The page of tools 7 (safeCopy true) and 8.
void modIsolation(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy);

// A copy of the instance made through the copy task, without waiting; done
// (when given) gets the new instance (owned by the instance list) or null
// when nothing was created. It never runs once parent or the instance is gone.
void duplicate(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool sandbox,
               std::function<void(MinecraftInstance* copy)> done = {});

// The isolation page and the copy dialog built but not shown; the caller owns them.
ToolDialog* makeModIsolationPage(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool safeCopy);
ToolDialog* makeDuplicateDialog(const StudioContext& services, QWidget* parent, MinecraftInstance* instance, bool sandbox);

}  // namespace Quorvale::Studio
