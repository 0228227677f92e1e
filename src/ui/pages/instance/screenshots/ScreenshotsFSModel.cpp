#include "ui/pages/instance/screenshots/ScreenshotsFSModel.h"

#include <QAbstractFileIconProvider>
#include <QHash>
#include <QMimeData>
#include <QMimeDatabase>
#include <QMutex>
#include <QUrl>

namespace {

// No icons, and each file's type from its suffix, looked up once per suffix.
class NoIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType) const override { return {}; }
    QIcon icon(const QFileInfo&) const override { return {}; }
    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QAbstractFileIconProvider::type(info);
        const QString suffix = info.suffix().toLower();
        QMutexLocker lock(&m_lock);
        auto known = m_types.constFind(suffix);
        if (known == m_types.cend()) {
            const QMimeType mime = QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
            known = m_types.insert(suffix, mime.comment().isEmpty() ? mime.name() : mime.comment());
        }
        return *known;
    }

private:
    mutable QMutex m_lock;
    mutable QHash<QString, QString> m_types;
};

} // namespace

ScreenshotsFSModel::ScreenshotsFSModel(QObject* parent) : QFileSystemModel(parent)
{
    // Shared and never freed: a folder model uses its provider until its
    // own parts are gone, and cannot be given none.
    static auto* const icons = new NoIconProvider;
    setIconProvider(icons);
}

bool ScreenshotsFSModel::canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                         const QModelIndex& parent) const
{
    const QUrl root = QUrl::fromLocalFile(rootPath());
    if (data->hasUrls()) {
        for (const QUrl& url : data->urls()) {
            if (root.isParentOf(url))
                return false;
        }
    }
    return QAbstractItemModel::canDropMimeData(data, action, row, column, parent);
}

void ScreenshotsFSModel::sort(int, Qt::SortOrder)
{
}
