/*
 * Gives openers four callbacks, each of which builds one dialog when it is called. Those that need
 * services keep the function and not its result, so it must stay callable for as long as the
 * openers may be used.
 */
#include "ui/dialogs/DialogOpeners.h"

#include "ui/UiServices.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/NewsDialog.h"

void fillDialogOpeners(WindowOpeners& openers, std::function<UiServices()> services,
                       std::function<QList<NewsEntryPtr>()> newsEntries)
{
    openers.exportInstance = [services](BaseInstance* instance, QWidget* parent) {
        const UiServices ui = services();
        ExportInstanceDialog::openFor({ ui.instances, ui.files, ui.downloadCenter }, instance, parent);
    };
    openers.exportPack = [services](BaseInstance* instance, const QString& format, QWidget* parent) {
        const UiServices ui = services();
        ExportPackDialog::openFor({ ui.files, ui.downloadCenter }, instance, format, parent);
    };
    openers.about = [](QWidget* parent) {
        openNotice(new AboutDialog(parent));
    };
    // The parameter's last use, so it is moved in; an empty function would throw when called,
    // hence the check for an empty list instead.
    openers.news = [services, newsEntries = std::move(newsEntries)](QWidget* parent) {
        openNotice(new NewsDialog(newsEntries ? newsEntries() : QList<NewsEntryPtr>(),
                                  { services().instances, services().net }, parent));
    };
}
