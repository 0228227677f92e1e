#include "ui/dialogs/NewInstancePageMakers.h"

#include "ui/pages/modplatform/import/ImportPage.h"

QList<NewInstancePageMaker> NewInstancePageMakers::makers() const
{
    // Each source page adds its line here as it lands, e.g.
    // { QStringLiteral("modrinth"), [](NewInstanceDialog* d) -> BasePage* { return new ModrinthPage(d); } },
    return {
        { QStringLiteral("import"), [](NewInstanceDialog* d) -> BasePage* { return new ImportPage(d); } },
    };
}
