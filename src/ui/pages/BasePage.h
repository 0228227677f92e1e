#pragma once

#include <QIcon>
#include <QString>

class BasePageContainer;

// A page of a page container (the instance window, the main window's views).
class BasePage {
public:
    virtual ~BasePage() = default;

    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual QIcon icon() const = 0;
    virtual bool apply() { return true; }
    virtual bool shouldDisplay() const { return true; }
    virtual QString helpPage() const { return QString(); }
    // Called when the page is shown, and when it is left.
    virtual void opened() {}
    virtual void closed() {}
    virtual void setParentContainer(BasePageContainer* container) { m_container = container; }
    // Sets the page's texts again after a language change.
    virtual void retranslate() {}

protected:
    BasePageContainer* m_container = nullptr;
};
