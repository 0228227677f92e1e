#pragma once

// Pages and a provider for page container tests: every page writes what its
// container tells it ("open:id", "close:id", "apply:id", "retranslate:id")
// into one journal shared by the pages of a test. Header-only.

#include "ui/pages/BasePage.h"
#include "ui/pages/BasePageProvider.h"
#include "ui/pages/PageContainer.h"
#include "ui/pages/PageView.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class RecordingPage : public QWidget, public BasePage {
public:
    RecordingPage(QString pageId, QString pageName, QStringList* journal)
        : name(std::move(pageName)), m_id(std::move(pageId)), m_journal(journal)
    {}

    QString id() const override { return m_id; }
    QString displayName() const override { return name; }
    QIcon icon() const override { return {}; }
    bool apply() override
    {
        m_journal->append(QStringLiteral("apply:") + m_id);
        return accepts;
    }
    bool shouldDisplay() const override { return shown; }
    QString helpPage() const override { return topic; }
    void opened() override { m_journal->append(QStringLiteral("open:") + m_id); }
    void closed() override { m_journal->append(QStringLiteral("close:") + m_id); }
    void retranslate() override { m_journal->append(QStringLiteral("retranslate:") + m_id); }

    QString name;
    bool accepts = true;
    bool shown = true;
    QString topic;

private:
    QString m_id;
    QStringList* m_journal;
};

// Makes a recording page for each id, named after it unless a name is given
// as "id=Name"; build, when set, fills each page as it is made.
class RecordingProvider : public BasePageProvider {
public:
    RecordingProvider(QStringList specs, QStringList* journal) : m_specs(std::move(specs)), m_journal(journal) {}

    QList<BasePage*> getPages() override
    {
        QList<BasePage*> pages;
        for (const QString& spec : std::as_const(m_specs)) {
            const qsizetype equals = spec.indexOf(QLatin1Char('='));
            const QString id = equals < 0 ? spec : spec.left(equals);
            auto* page = new RecordingPage(id, equals < 0 ? id : spec.mid(equals + 1), m_journal);
            if (build)
                build(page);
            made.append(page);
            pages.append(page);
        }
        return pages;
    }
    QString dialogTitle() override { return QStringLiteral("Settings"); }

    RecordingPage* page(const QString& id) const
    {
        for (RecordingPage* page : made) {
            if (page->id() == id)
                return page;
        }
        return nullptr;
    }

    std::function<void(RecordingPage*)> build;
    QList<RecordingPage*> made;

private:
    QStringList m_specs;
    QStringList* m_journal;
};

// The names the container's strip lists, in order.
inline QStringList listed(PageContainer& container)
{
    auto* strip = container.findChild<PageView*>(QStringLiteral("quorvalePageNav"));
    QStringList names;
    for (int row = 0; row < strip->model()->rowCount(); ++row)
        names.append(strip->model()->index(row, 0).data().toString());
    return names;
}

inline QString currentId(const PageContainer& container)
{
    return container.selectedPage() ? container.selectedPage()->id() : QString();
}
