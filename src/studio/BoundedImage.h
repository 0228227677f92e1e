#pragma once

#include <QImage>
#include <QString>

namespace Quorvale::Studio {

// A picture read for the studio's image tools; the header is checked before
// any decoding so a huge picture costs nothing.
struct BoundedImage {
    QImage image;
    // The header reports a side over 8192 pixels; nothing was decoded.
    bool tooLarge = false;
};

BoundedImage readBoundedImage(const QString& path);

}  // namespace Quorvale::Studio
