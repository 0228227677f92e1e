/*
 * Pairs each page id with a function that builds the page for a given dialog, so asking for the
 * list constructs no page.
 */
#include "ui/dialogs/NewInstancePageMakers.h"

#include "meta/MetaEnvironment.h"
#include "net/Environment.h"
#include "ui/FileChooser.h"
#include "ui/dialogs/DownloadCenterOpener.h"
#include "ui/pages/modplatform/custom/CustomPage.h"
#include "ui/pages/modplatform/flame/FlamePage.h"
#include "ui/pages/modplatform/import/ImportPage.h"
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"

QList<NewInstancePageMaker> NewInstancePageMakers::makers() const
{
    // Each source page adds its line here as it lands. The built-in pages are
    // handed the installed services.
    auto platform = [] {
        // Runs when a page is made, not when the list is built, so each modpack page gets the
        // environments installed at that moment. The lambda captures nothing, so the copies held
        // by the makers stay valid after this method returns.
        return ModpackPlatformPage::Services{ .net = Net::Environment::get(), .meta = Meta::MetaEnvironment::get() };
    };
    return {
        { QStringLiteral("vanilla"),
          [](NewInstanceDialog* d) -> BasePage* { return new CustomPage({ .net = Net::Environment::get() }, d); } },
        { QStringLiteral("import"),
          [](NewInstanceDialog* d) -> BasePage* { return new ImportPage({ .files = FileChooser::get(), .downloadCenter = DownloadCenterOpener::installed() }, d); } },
        { QStringLiteral("flame"), [platform](NewInstanceDialog* d) -> BasePage* { return new FlamePage(platform(), d); } },
        { QStringLiteral("modrinth"), [platform](NewInstanceDialog* d) -> BasePage* { return new ModrinthPage(platform(), d); } },
    };
}
