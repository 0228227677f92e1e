#pragma once

#include "meta/Library.h"
#include "meta/MojangDownloadInfo.h"
#include "meta/ProblemContainer.h"
#include "meta/VersionFile.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <expected>

// The game's own version JSON, which component version files extend.

// Null text when the key is absent; otherwise the key must hold a string.
std::expected<QString, QString> readOptionalString(const QJsonObject& in, const QString& key);

// Reads the game-form keys ("id", "mainClass", "assetIndex", "downloads", ...)
// into out; out may be partly filled after an error.
std::expected<void, QString> readVersionProperties(const QJsonObject& in, VersionFile* out);
void writeVersionProperties(const VersionFile* in, QJsonObject& out);

std::expected<Library::Ptr, QString> libraryFromJson(ProblemContainer& problems, const QJsonObject& libObj,
                                                     const QString& filename);
QJsonObject libraryToJson(const Library* library);

std::expected<MojangDownloadInfo::Ptr, QString> downloadInfoFromJson(const QJsonObject& obj);
QJsonObject downloadInfoToJson(const MojangDownloadInfo::Ptr& info);

std::expected<VersionFile::Ptr, QString> gameVersionFileFromJson(const QJsonDocument& doc, const QString& filename);
QJsonDocument gameVersionFileToJson(const VersionFile::Ptr& file);
