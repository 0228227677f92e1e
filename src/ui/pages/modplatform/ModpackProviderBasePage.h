#pragma once

#include "ui/pages/BasePage.h"

#include <QString>

// A modpack browser of the new instance dialog: its search text travels from
// one browser to the next.
class ModpackProviderBasePage : public BasePage {
public:
    ~ModpackProviderBasePage() override = default;

    // Puts the text into the page's search field.
    virtual void setSearchTerm(QString term) = 0;
    // The page's current search text.
    virtual QString getSearchTerm() = 0;
};
