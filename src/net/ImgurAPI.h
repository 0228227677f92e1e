#pragma once

#include "net/Request.h"
#include "net/ScreenShot.h"

#include <QList>
#include <QString>

#include <memory>
#include <utility>

// Screenshot upload to the image host, one image per request, and the hidden
// album that gathers several uploads.
namespace ImgurAPI {

struct AlbumResult {
    QString deleteHash;
    QString id;
};

// The upload of one screenshot, not started. A successful reply fills the
// record's link, id and delete hash; the returned pointer receives the link.
// Without a configured client id the request fails when run, sending nothing.
std::pair<Net::Request::Ptr, QString*> makeUpload(std::shared_ptr<ScreenShot> shot);

// The album over already uploaded screenshots, not started. The delete hashes
// are read when the request is sent, so it may be made before the uploads run.
std::pair<Net::Request::Ptr, AlbumResult*> makeAlbum(const QList<std::shared_ptr<ScreenShot>>& uploads);

// The failure text of a build without a client id.
QString missingClientIdText();

}  // namespace ImgurAPI
