#pragma once

#include <QIcon>
#include <QString>

#include <functional>

class BasePageContainer;

// A page of a paged window (the instance window, the settings and download
// dialogs). Every page is also a QWidget; the container reaches the widget by
// a cast.
class BasePage {
public:
    virtual ~BasePage() = default;

    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual QIcon icon() const = 0;
    // False refuses the save or close the container was asked for; telling
    // the user why is the page's business.
    virtual bool apply() { return true; }
    virtual bool shouldDisplay() const { return true; }
    virtual QString helpPage() const { return QString(); }
    // Called when the page is shown, and when it is left.
    virtual void opened() {}
    virtual void closed() {}
    virtual void setParentContainer(BasePageContainer* container) { ownerContainer = container; }
    // Sets the page's texts again after a language change.
    virtual void retranslate() {}

    // Set by the container that holds the page.
    int stackPosition = -1;
    int listRow = -1;
    // Extends the caption with text while the page with pageId is current.
    std::function<void(const QString& pageId, const QString& text)> headerInfoHandler;
    BasePageContainer* ownerContainer = nullptr;
    bool isCurrent = false;

    // Also called isOpened and headerInfoCallback where the pages read them.
    bool isOpened() const { return isCurrent; }
    const std::function<void(const QString& pageId, const QString& text)>& headerInfoCallback() const
    {
        return headerInfoHandler;
    }
};
