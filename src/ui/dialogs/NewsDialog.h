#pragma once

#include "ui/news/NewsEntry.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class InstanceServices;
namespace Net {
class Environment;
}
class QListWidgetItem;
class SettingsObject;

// Reads the news feed's articles: a list of titles beside the article shown.
// Its size and position are kept in "NewsGeometry".
class NewsDialog : public QDialog {
    Q_OBJECT
public:
    struct Services {
        // The settings the window keeps its geometry in; null: not kept.
        InstanceServices* instances = nullptr;
        // Images in the articles; null: none are fetched.
        Net::Environment* net = nullptr;
    };

    NewsDialog(QList<NewsEntryPtr> entries, Services services, QWidget* parent = nullptr);
    ~NewsDialog() override;

public slots:
    void toggleArticleList();
    // Shows the article of that title (of equal titles the last); the list
    // itself goes by row, so each row keeps its own article.
    void selectedArticleChanged(const QString& title);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Form;

    void showArticle(const NewsEntryPtr& entry);
    void keepTitlesShown();
    SettingsObject* globalSettings() const;

    Services m_services;
    Form* ui = nullptr;
    QHash<QString, NewsEntryPtr> m_entries;
    // Each row's own entry, so rows with equal titles show their own article.
    QList<NewsEntryPtr> m_rows;
    bool m_articleListHidden = false;
};
