#pragma once

// The screenshots page's folder model, set up the way the page does it, and
// pictures to put in it.

#include "ui/pages/instance/screenshots/FilterModel.h"
#include "ui/pages/instance/screenshots/NewestFirstModel.h"
#include "ui/pages/instance/screenshots/ScreenshotsFSModel.h"

#include <QColor>
#include <QFileSystemModel>
#include <QImage>
#include <QSize>
#include <QString>

namespace ScreenshotFolder {

// PNG files only, renamable.
inline void setUpLikeThePage(QFileSystemModel& files)
{
    files.setFilter(QDir::Files);
    files.setReadOnly(false);
    files.setNameFilters({ QStringLiteral("*.png") });
    files.setNameFilterDisables(false);
}

// The folder model as the grid uses it: it lists its own folder and nothing
// above it. An item-model tester walks the whole model and would have it list
// the folders above too, the shared temporary folder among them, whose
// entries other programs change all the time.
class GridFolderModel : public ScreenshotsFSModel {
public:
    bool canFetchMore(const QModelIndex& parent) const override
    {
        return isRoot(parent) && ScreenshotsFSModel::canFetchMore(parent);
    }
    void fetchMore(const QModelIndex& parent) override
    {
        if (isRoot(parent))
            ScreenshotsFSModel::fetchMore(parent);
    }

private:
    // Asking for the root's index would make the rows above it, in the
    // middle of whatever change the asker is looking at.
    bool isRoot(const QModelIndex& parent) const { return parent.isValid() && filePath(parent) == rootPath(); }
};

// The grid's models as the page chains them: the folder, its files newest
// first, and the display model over those.
struct GridModels {
    GridFolderModel files;
    NewestFirstModel order;
    FilterModel display;

    GridModels()
    {
        setUpLikeThePage(files);
        order.setSourceModel(&files);
        display.setSourceModel(&order);
    }
    QModelIndex shown(const QModelIndex& file) const { return display.mapFromSource(order.mapFromSource(file)); }
    QModelIndex shown(const QString& path) const { return shown(files.index(path)); }
};

inline bool writePicture(const QString& path, QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image.save(path, "PNG");
}

}  // namespace ScreenshotFolder
