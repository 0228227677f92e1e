#pragma once

#include <QFileSystemModel>

// The screenshot folder; files dragged out of it cannot be dropped back in.
// The grid shows thumbnails of its own, so the folder model looks up no
// icons: the default provider asks the icon theme for every file, on the
// GUI thread, as the folder's listing arrives.
//
// Its rows stay in the order the listing brought them: the grid's order
// comes from a NewestFirstModel above it, which keeps each file's time. The
// folder model would sort the whole folder again whenever files arrive,
// comparing by date in local time. As it applies changed filters while it
// sorts, the filters are set before the root path.
class ScreenshotsFSModel : public QFileSystemModel {
    Q_OBJECT
public:
    explicit ScreenshotsFSModel(QObject* parent = nullptr);

    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
};
