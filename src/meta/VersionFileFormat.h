#pragma once

#include "meta/Library.h"
#include "meta/ProblemContainer.h"
#include "meta/VersionFile.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <expected>

// Component version files: the game's version JSON plus keys of our own.

// A uid made of dot-separated parts of ASCII letters, digits, "-" and "_".
// Only such a uid may become a file or folder name.
bool isValidComponentUid(const QString& uid);

std::expected<VersionFile::Ptr, QString> versionFileFromJson(const QJsonDocument& document, const QString& filename,
                                                             bool requireOrder);
QJsonDocument versionFileToJson(const VersionFile::Ptr& versionFile);

std::expected<Library::Ptr, QString> versionLibraryFromJson(ProblemContainer& problems, const QJsonObject& libObj,
                                                            const QString& filename);
QJsonObject versionLibraryToJson(const Library* library);

std::expected<Library::Ptr, QString> jarModFromJson(const QJsonObject& jarMod, const QString& filename,
                                                    const QString& versionFileName);

// Never null: a file that cannot be read comes back as an error version file.
VersionFile::Ptr loadVersionFile(const QFileInfo& fileInfo, bool requireOrder);
VersionFile::Ptr createErrorVersionFile(const QString& fileId, const QString& error);
bool saveVersionFile(const QJsonDocument& document, const QString& path);
