#include "ui/dialogs/DialogOpeners.h"

#include "ui/WindowOpeners.h"
#include "ui/dialogs/AboutDialog.h"
#include "ui/dialogs/ExportInstanceDialog.h"
#include "ui/dialogs/ExportPackDialog.h"
#include "ui/dialogs/NewsDialog.h"

void fillDialogOpeners(WindowOpeners& openers, std::function<QList<NewsEntryPtr>()> newsEntries)
{
    openers.exportInstance = [](BaseInstance* instance, QWidget* parent) { ExportInstanceDialog::execFor(instance, parent); };
    openers.exportPack = [](BaseInstance* instance, const QString& format, QWidget* parent) {
        ExportPackDialog::execFor(instance, format, parent);
    };
    openers.about = [](QWidget* parent) {
        AboutDialog dialog(parent);
        dialog.exec();
    };
    openers.news = [newsEntries = std::move(newsEntries)](QWidget* parent) {
        NewsDialog dialog(newsEntries ? newsEntries() : QList<NewsEntryPtr>(), parent);
        dialog.exec();
    };
}
