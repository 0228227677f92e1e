#pragma once

#include "ui/news/NewsEntry.h"

#include <QDialog>
#include <QHash>
#include <QList>
#include <QString>

class QListWidgetItem;

// Reads the news feed's articles: a list of titles beside the article shown.
// Its size and position are kept in "NewsGeometry".
class NewsDialog : public QDialog {
    Q_OBJECT
public:
    NewsDialog(QList<NewsEntryPtr> entries, QWidget* parent = nullptr);
    ~NewsDialog() override;

public slots:
    void toggleArticleList();

private:
    struct Form;

    void showArticle(const NewsEntryPtr& entry);

    Form* ui = nullptr;
    QHash<QString, NewsEntryPtr> m_entries;
    // Each row's own entry, so rows with equal titles show their own article.
    QList<NewsEntryPtr> m_rows;
    bool m_articleListHidden = false;
};
