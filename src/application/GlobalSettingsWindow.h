#pragma once

#include "ui/UiServices.h"
#include "ui/dialogs/PageDialog.h"

#include <QString>

#include <functional>
#include <memory>

class GenericPageProvider;
class QWidget;
class SettingsObject;

namespace Quorvale {
struct ShellContext;
}

// The launcher settings window: its pages, and one opening of it.
namespace GlobalSettingsWindow {

// "Settings": General, Language, Appearance, Minecraft, Java, Accounts,
// Services, Tools, Proxy; each opening builds them anew, with the services
// that shell() gives then.
std::unique_ptr<GenericPageProvider> makeProvider(std::function<Quorvale::ShellContext()> shell);

// Calls aboutToOpen, then opens the window (window-modal over parent, not
// waiting) at the page id (an unknown id shows the first page) with the
// saving of settings held back until it goes, so that what the pages apply
// reaches the file in one save. applied is called when the window applied
// its pages, closed from the event loop once it has gone. The window gets
// dialogServices. While one is open, another call raises it instead.
void run(GenericPageProvider* provider, SettingsObject* settings, PageDialog::Services dialogServices, QWidget* parent,
         const QString& page,
         const std::function<void()>& aboutToOpen, const std::function<void()>& applied, std::function<void()> closed = {});

}  // namespace GlobalSettingsWindow
