#include "ui/dialogs/DialogOpeners.h"

#include "ui/UiServices.h"
#include "ui/WindowOpeners.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"
#include "ui/dialogs/NewsDialog.h"

void fillDialogOpeners(WindowOpeners& openers, std::function<UiServices()> services,
                       std::function<QList<NewsEntryPtr>()> newsEntries)
{
    openers.exportInstance = [services](BaseInstance* instance, QWidget* parent) {
        const UiServices ui = services();
        ExportInstanceDialog::execFor({ ui.instances, ui.files, ui.downloadCenter }, instance, parent);
    };
    openers.exportPack = [services](BaseInstance* instance, const QString& format, QWidget* parent) {
        const UiServices ui = services();
        ExportPackDialog::execFor({ ui.files, ui.downloadCenter }, instance, format, parent);
    };
    openers.about = [](QWidget* parent) {
        AboutDialog dialog(parent);
        dialog.exec();
    };
    openers.news = [services, newsEntries = std::move(newsEntries)](QWidget* parent) {
        NewsDialog dialog(newsEntries ? newsEntries() : QList<NewsEntryPtr>(), { services().instances, services().net }, parent);
        dialog.exec();
    };
}
