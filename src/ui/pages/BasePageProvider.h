#pragma once

#include <QList>
#include <QString>

class BasePage;

// Hands out the pages of one window, and its title.
class BasePageProvider {
public:
    // New pages each call; the container takes their widgets.
    virtual QList<BasePage*> getPages() = 0;
    virtual QString dialogTitle() = 0;
    virtual ~BasePageProvider() = default;
};
