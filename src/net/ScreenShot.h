#pragma once

#include <QFileInfo>
#include <QString>

#include <memory>

// One screenshot file of an instance and, once uploaded, where it went.
struct ScreenShot {
    using Ptr = std::shared_ptr<ScreenShot>;

    explicit ScreenShot(QFileInfo file) : file(std::move(file)) {}

    QFileInfo file;
    QString link;
    QString imageId;
    QString deleteHash;
};
