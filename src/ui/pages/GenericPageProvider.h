#pragma once

#include "ui/pages/BasePageProvider.h"

#include <QList>
#include <QString>

#include <functional>

// A page provider made of page factories: each getPages() builds every page
// anew, in the order the factories were added.
class GenericPageProvider : public BasePageProvider {
public:
    using PageFactory = std::function<BasePage*()>;

    explicit GenericPageProvider(const QString& dialogTitle) : m_dialogTitle(dialogTitle) {}

    void addPageCreator(PageFactory factory) { m_creators.append(std::move(factory)); }

    QList<BasePage*> getPages() override
    {
        QList<BasePage*> pages;
        for (const PageFactory& create : std::as_const(m_creators))
            pages.append(create());
        return pages;
    }

    QString dialogTitle() override { return m_dialogTitle; }

private:
    QList<PageFactory> m_creators;
    QString m_dialogTitle;
};
