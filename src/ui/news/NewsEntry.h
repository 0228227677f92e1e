#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QDomElement;

// One article of the news feed.
class NewsEntry : public QObject {
    Q_OBJECT
public:
    explicit NewsEntry(QObject* parent = nullptr);
    NewsEntry(const QString& title, const QString& content, const QString& link, QObject* parent = nullptr);

    // Fills the entry from an Atom "entry" element; missing parts get defaults.
    static bool fromAtomFeed(const QDomElement& element, NewsEntry* entry, QString* errorMsg);

    QString title;
    QString content;
    // The entry's id, used as the article's address.
    QString link;
};

using NewsEntryPtr = std::shared_ptr<NewsEntry>;
