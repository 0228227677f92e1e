#pragma once

#include <QString>

class MinecraftInstance;
class QDialog;
class QWidget;

namespace Quorvale {

struct ToolContext;

// Opens the instance studio (window-modal, without waiting) on the tab whose
// text equals section (the first tab otherwise); it closes when the instance
// goes. Without an instance it only says so.
void showInstanceTools(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& section);
// The same window for an instance, built but not shown; the caller owns it.
QDialog* buildInstanceTools(const ToolContext& tools, QWidget* parent, MinecraftInstance* instance, const QString& section);

// Whether an image may become the home background: readable, at most 8192
// pixels per side. Only the header is read.
bool isUsableBackground(const QString& path);

}  // namespace Quorvale
