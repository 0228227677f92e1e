/*
 * Decodes a picture only if imageSideAllowed accepts its reported size; a failed decode gives a
 * null image with tooLarge false.
 */
#include "studio/BoundedImage.h"

#include "studio/WorldTools.h"

#include <QImageReader>

namespace Quorvale::Studio {

BoundedImage readBoundedImage(const QString& path)
{
    QImageReader reader(path);
    if (!imageSideAllowed(reader.size()))
        return { {}, true };
    return { reader.read(), false };
}

}  // namespace Quorvale::Studio
