#include "application/GlobalSettingsWindow.h"

#include "core/settings/SettingsObject.h"
#include "shell/AccountListPage.h"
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

namespace GlobalSettingsWindow {

std::unique_ptr<GenericPageProvider> makeProvider()
{
    auto provider = std::make_unique<GenericPageProvider>(QCoreApplication::translate("Application", "Settings"));
    provider->addPageCreator([] { return new LauncherPage; });
    provider->addPageCreator([] { return new LanguagePage; });
    provider->addPageCreator([] { return new AppearancePage; });
    provider->addPageCreator([] { return new MinecraftPage; });
    provider->addPageCreator([] { return new JavaPage; });
    provider->addPageCreator([] { return new AccountListPage; });
    provider->addPageCreator([] { return new APIPage; });
    provider->addPageCreator([] { return new ExternalToolsPage; });
    provider->addPageCreator([] { return new ProxyPage; });
    return provider;
}

void run(GenericPageProvider* provider, SettingsObject* settings, PageDialog::Services dialogServices, QWidget* parent,
         const QString& page,
         const std::function<void()>& aboutToOpen, const std::function<void()>& applied)
{
    if (!provider)
        return;
    if (aboutToOpen)
        aboutToOpen();
    if (settings)
        settings->suspendSave();
    {
        PageDialog dialog(provider, dialogServices, page, parent);
        QObject::connect(&dialog, &PageDialog::applied, &dialog, [&applied] {
            if (applied)
                applied();
        });
        dialog.exec();
    }
    if (settings)
        settings->resumeSave();
}

}  // namespace GlobalSettingsWindow
