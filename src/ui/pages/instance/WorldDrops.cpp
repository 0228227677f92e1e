/*
 * Sorts what is dropped on a page into folders, archives and refusals, where a regular file of
 * whatever ending counts as an archive. acceptDrops lets a widget take drags that carry addresses
 * and hands the dropped data on, sort turns such data into absolute paths, and tell shows the
 * refused lines to the user. No state is kept between calls.
 */
#include "ui/pages/instance/WorldDrops.h"

#include "ui/pages/instance/ContentDrops.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

QString text(const char* source)
{
    return QCoreApplication::translate("WorldDrops", source);
}

}  // namespace

namespace WorldDrops {

Sorted sort(const QMimeData* data, const QString& savesFolder)
{
    Sorted sorted;
    if (!data)
        return sorted;
    const QString saves = QDir(savesFolder).absolutePath();
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile()) {
            sorted.refusals << ContentDrops::webRefusal(url);
            continue;
        }
        // Links are followed: a link to a world is one, a link to a device is not.
        const QFileInfo info(url.toLocalFile());
        // A path that ends in a slash, such as "/a/b/", has no file name, so the whole path names
        // it in a refusal.
        const QString name = info.fileName().isEmpty() ? info.filePath() : info.fileName();
        // absolutePath() is the parent folder: with saves at /g/saves, a dropped /g/saves/Home is
        // already in place.
        if (info.absolutePath() == saves)
            continue;
        if (info.isDir())
            sorted.folders << info.absoluteFilePath();
        else if (info.isFile())
            sorted.archives << info.absoluteFilePath();
        else if (!info.exists())
            sorted.refusals << text("%1: it does not exist.").arg(name);
        else
            sorted.refusals << text("%1: it is neither a regular file nor a folder.").arg(name);
    }
    return sorted;
}

void acceptDrops(QWidget* target, std::function<void(const QMimeData*)> onDrop)
{
    const auto hasUrls = [](const QMimeData* data) { return data && data->hasUrls(); };
    ContentDrops::acceptDrops(target, hasUrls, [hasUrls, onDrop = std::move(onDrop)](const QMimeData* data) {
        // Tested again here, so that onDrop gets data that is not null and holds addresses.
        if (!hasUrls(data))
            return false;
        onDrop(data);
        return true;
    });
}

void tell(QLabel* notice, const QStringList& lines)
{
    for (const QString& line : lines)
        qWarning().noquote() << "World not added:" << line;
    notice->setText(lines.isEmpty() ? QString() : text("Not added:") + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    // Its accessible name is fixed, which hides the text from a screen reader.
    notice->setAccessibleDescription(notice->text());
    notice->setVisible(!lines.isEmpty());
}

}  // namespace WorldDrops
