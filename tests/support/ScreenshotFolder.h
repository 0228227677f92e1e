#pragma once

// The screenshots page's folder model, set up the way the page does it, and
// pictures to put in it.

#include "ui/pages/instance/screenshots/ScreenshotsFSModel.h"

#include <QColor>
#include <QFileSystemModel>
#include <QImage>
#include <QSize>
#include <QString>

namespace ScreenshotFolder {

// PNG files only, renamable, newest first.
inline void setUpLikeThePage(QFileSystemModel& files)
{
    files.setFilter(QDir::Files);
    files.setReadOnly(false);
    files.setNameFilters({ QStringLiteral("*.png") });
    files.setNameFilterDisables(false);
    files.sort(3, Qt::DescendingOrder);
}

// The folder model as the grid uses it: it lists its own folder and nothing
// above it. An item-model tester walks the whole model and would have it list
// the folders above too, the shared temporary folder among them, whose
// entries other programs change all the time.
class GridFolderModel : public ScreenshotsFSModel {
public:
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return parent == index(rootPath()) && ScreenshotsFSModel::canFetchMore(parent);
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (parent == index(rootPath()))
            ScreenshotsFSModel::fetchMore(parent);
    }
};

inline bool writePicture(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

}  // namespace ScreenshotFolder
