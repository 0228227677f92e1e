#pragma once

#include <QFileSystemModel>

// The screenshot folder; files dragged out of it cannot be dropped back in.
// The grid shows thumbnails of its own, so the folder model looks up no
// icons: the default provider asks the icon theme for every file, on the
// GUI thread, as the folder's listing arrives.
class ScreenshotsFSModel : public QFileSystemModel {
    Q_OBJECT
public:
    explicit ScreenshotsFSModel(QObject* parent = nullptr);

    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
};
