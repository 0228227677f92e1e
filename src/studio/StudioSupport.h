#pragma once

// Tools 15 and 50: JVM argument checker and redacted support bundle.

#include <QString>

class MinecraftInstance;
class QWidget;

namespace Quorvale::Studio {

struct StudioContext;

class ToolDialog;

// The checker's text for the instance's extra Java arguments.
QString jvmArgumentReport(MinecraftInstance* instance);

// Tool 15: the checker's report.
void jvmArgumentChecker(QWidget* parent, MinecraftInstance* instance);

// Tool 50's page.
void support(const StudioContext& services, QWidget* parent, MinecraftInstance* instance);

// Tool 50's page holding the bundle's text, built but not shown; the caller owns it.
ToolDialog* makeSupportPage(const StudioContext& services, QWidget* parent, const QString& text);

}  // namespace Quorvale::Studio
