/*
 * Turns one Atom element into a news entry, replacing each absent part with a default text.
 */
#include "ui/news/NewsEntry.h"

#include <QDomElement>
#include <QDomNodeList>

NewsEntry::NewsEntry(QObject* parent) : QObject(parent), title(tr("Untitled")), content(tr("No content.")) {}

NewsEntry::NewsEntry(const QString& title, const QString& content, const QString& link, QObject* parent)
    : QObject(parent), title(title), content(content), link(link)
{
}

namespace {

// Searches descendants at any depth and takes the first match. The fallback stands in only for an
// absent element; one that is present but empty yields an empty string.
QString childText(const QDomElement& element, const QString& name, const QString& fallback)
{
    const QDomNodeList matches = element.elementsByTagName(name);
    if (matches.isEmpty())
        return fallback;
    return matches.at(0).toElement().text();
}

}  // namespace

bool NewsEntry::fromAtomFeed(const QDomElement& element, NewsEntry* entry, QString*)
{
    entry->title = childText(element, QStringLiteral("title"), tr("Untitled"));
    entry->content = childText(element, QStringLiteral("content"), tr("No content."));
    entry->link = childText(element, QStringLiteral("id"), QString());
    return true;
}
