#pragma once

#include <QString>

class BasePage;

// What a page talks back to: the container, or the window around it.
class BasePageContainer {
public:
    virtual ~BasePageContainer() = default;

    // Makes the page with id current, or the first listed page when that one
    // is missing or hidden; false only when no page is listed.
    virtual bool selectPage(const QString& id) = 0;
    virtual BasePage* selectedPage() const = 0;
    virtual BasePage* getPage(const QString& id) = 0;
    // Filters the list again after a page's shouldDisplay() changed.
    virtual void refreshContainer() = 0;
    virtual bool requestClose() = 0;
};
