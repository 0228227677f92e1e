#include "ui/dialogs/NewInstancePageMakers.h"

#include "ui/pages/modplatform/custom/CustomPage.h"
#include "ui/pages/modplatform/flame/FlamePage.h"
#include "ui/pages/modplatform/import/ImportPage.h"
#include "ui/pages/modplatform/modrinth/ModrinthPage.h"

QList<NewInstancePageMaker> NewInstancePageMakers::makers() const
{
    // Each source page adds its line here as it lands.
    return {
        { QStringLiteral("vanilla"), [](NewInstanceDialog* d) -> BasePage* { return new CustomPage(d); } },
        { QStringLiteral("import"), [](NewInstanceDialog* d) -> BasePage* { return new ImportPage(d); } },
        { QStringLiteral("flame"), [](NewInstanceDialog* d) -> BasePage* { return new FlamePage(d); } },
        { QStringLiteral("modrinth"), [](NewInstanceDialog* d) -> BasePage* { return new ModrinthPage(d); } },
    };
}
