#pragma once

#include "meta/MetaVersion.h"

#include <QJsonObject>
#include <QString>

#include <expected>

// Readers of the three files of the metadata service: the package index, a
// package's version list and one version's file. Each builds fresh objects and
// merges them into the target only when the whole object read cleanly.

namespace Meta {

class Index;
class VersionList;

std::expected<void, QString> parseIndex(const QJsonObject& obj, Index* target);
std::expected<void, QString> parseVersionList(const QJsonObject& obj, VersionList* target);
std::expected<void, QString> parseVersion(const QJsonObject& obj, Version* target);
// The keys a version list entry and a version file share.
std::expected<Version::Ptr, QString> parseCommonVersion(const QString& uid, const QJsonObject& obj);

}  // namespace Meta
