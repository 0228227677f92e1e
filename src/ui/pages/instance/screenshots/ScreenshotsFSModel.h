#pragma once

#include <QFileSystemModel>

// The screenshot folder; files dragged out of it cannot be dropped back in.
class ScreenshotsFSModel : public QFileSystemModel {
    Q_OBJECT
public:
    using QFileSystemModel::QFileSystemModel;

    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
};
