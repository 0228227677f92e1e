/*
 * Builds the pages of the settings window and runs one opening of it. makeProvider stores a
 * creator function for each page, and run hands the provider to a PageDialog. While that dialog
 * lives, saving of the settings is suspended; its destruction resumes saving and then lets the
 * caller's closed function run. A static pointer to the open dialog ties separate calls of run
 * together.
 */
#include "application/GlobalSettingsWindow.h"

#include "core/settings/SettingsObject.h"
#include "shell/AccountListPage.h"
#include "shell/ShellContext.h"
#include "ui/dialogs/GuardedDialog.h"
#include "ui/dialogs/PageDialog.h"
#include "ui/pages/GenericPageProvider.h"
#include "ui/pages/global/APIPage.h"
#include "ui/pages/global/AppearancePage.h"
#include "ui/pages/global/ExternalToolsPage.h"
#include "ui/pages/global/JavaPage.h"
#include "ui/pages/global/LanguagePage.h"
#include "ui/pages/global/LauncherPage.h"
#include "ui/pages/global/MinecraftPage.h"
#include "ui/pages/global/ProxyPage.h"

#include <QCoreApplication>
#include <QPointer>

namespace GlobalSettingsWindow {

// Each creator keeps its own copy of shell, so whatever shell captures must stay valid as long as
// the provider can build pages. The order of the addPageCreator calls is the order of the pages.
std::unique_ptr<GenericPageProvider> makeProvider(std::function<Quorvale::ShellContext()> shell)
{
    auto provider = std::make_unique<GenericPageProvider>(QCoreApplication::translate("Application", "Settings"));
    provider->addPageCreator([shell] {
        const UiServices ui = shell().ui;
        return new LauncherPage({ .settings = ui.settings, .files = ui.files });
    });
    provider->addPageCreator([shell] { return new LanguagePage({ .settings = shell().ui.settings }); });
    provider->addPageCreator([shell] {
        const UiServices ui = shell().ui;
        return new AppearancePage({ .settings = ui.settings, .choosers = ui.appearanceChoosers });
    });
    provider->addPageCreator([shell] { return new MinecraftPage(shell().ui); });
    provider->addPageCreator([shell] { return new JavaPage(shell().ui); });
    provider->addPageCreator([shell] { return new AccountListPage(shell()); });
    provider->addPageCreator([shell] { return new APIPage({ .settings = shell().ui.settings }); });
    provider->addPageCreator([shell] {
        const UiServices ui = shell().ui;
        return new ExternalToolsPage({ .settings = ui.settings, .files = ui.files });
    });
    provider->addPageCreator([shell] { return new ProxyPage({ .settings = shell().ui.settings }); });
    return provider;
}

void run(GenericPageProvider* provider, SettingsObject* settings, PageDialog::Services dialogServices, QWidget* parent,
         const QString& page,
         const std::function<void()>& aboutToOpen, const std::function<void()>& applied, std::function<void()> closed)
{
    // Returns before any callback, so closed is not called either.
    if (!provider)
        return;
    // What follows a window runs from the event loop once it has gone (closed,
    // or with its parent), not from inside its destructor.
    const auto afterClosing = [](PageDialog* dialog, std::function<void()> then) {
        // The application is the context object because the dialog no longer exists when the
        // queued call is delivered.
        if (then)
            QObject::connect(dialog, &QObject::destroyed, QCoreApplication::instance(), std::move(then), Qt::QueuedConnection);
    };
    // One window at a time: its pages hold the settings back while open.
    static QPointer<PageDialog> open;
    // The running window keeps its own aboutToOpen and applied; of the new call just closed is
    // added. Returning before suspendSave keeps suspends and resumes paired one to one.
    if (open) {
        afterClosing(open, std::move(closed));
        open->raise();
        open->activateWindow();
        return;
    }
    if (aboutToOpen)
        aboutToOpen();
    // Suspended before the dialog builds its pages, so whatever they write on creation is held
    // back as well.
    if (settings)
        settings->suspendSave();
    auto* dialog = new PageDialog(provider, dialogServices, page, parent);
    open = dialog;
    QObject::connect(dialog, &PageDialog::applied, dialog, [applied] {
        if (applied)
            applied();
    });
    // The settings object may go before the window does; the guarded pointer then skips the
    // resume.
    QPointer<SettingsObject> held(settings);
    // A direct connection, so saving has resumed by the time the queued closed function runs.
    QObject::connect(dialog, &QObject::destroyed, [held] {
        if (held)
            held->resumeSave();
    });
    afterClosing(dialog, std::move(closed));
    // The result code is ignored: the work after closing hangs on destroyed, which also covers a
    // window that goes with its parent.
    openGuardedDialog(dialog, dialog, [](int) {}, {});
}

}  // namespace GlobalSettingsWindow
