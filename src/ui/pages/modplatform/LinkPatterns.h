#pragma once

#include <QMap>
#include <QString>

namespace ResourceDownload {

// The three anchored patterns over a link's host and path that name a project
// of one kind: the Modrinth page, the CurseForge page and CurseForge's legacy
// project address. The first capture is the slug.
QMap<QString, QString> linkPatterns(const QString& modrinthPath, const QString& curseForgePath);

}  // namespace ResourceDownload
