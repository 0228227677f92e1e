#pragma once

#include "ui/pages/instance/ExternalResourcesPage.h"

#include <QString>

#include <functional>

// The wiring the pack pages (resource, texture, shader and data packs) share:
// download and update-check entries before Add File, the update menu with the
// metadata reset, change version and the two lock actions after it.
namespace PackPageSetup {

struct Texts {
    QString downloadText;
    QString downloadToolTip;
    QString updateToolTip;
    // Empty keeps the base page's tool tip.
    QString changeVersionToolTip;
};

void wire(ExternalResourcesPage* page, const ExternalResourcesPage::Ui& ui, const Texts& texts,
          std::function<void()> download, std::function<void()> update, std::function<void()> deleteMetadata,
          std::function<void()> changeVersion);

}  // namespace PackPageSetup
