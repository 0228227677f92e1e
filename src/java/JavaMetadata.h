#pragma once

#include <QJsonObject>
#include <QSharedPointer>
#include <QString>

#include <expected>

namespace Java {

enum class DownloadType { Manifest, Archive, Unknown };

// One downloadable Java runtime offered by the metadata service.
struct Metadata {
    using Ptr = QSharedPointer<Metadata>;

    QString name;
    QString vendor;
    QString url;
    QString releaseTime;
    DownloadType downloadType = DownloadType::Unknown;
    QString packageType;
    QString runtimeOS;
    QString checksumType;
    QString checksumHash;
    // The runtime's version record, kept as given until the Java code reads it.
    QJsonObject version;
};

// Every key is optional; "checksum" and "version" must be objects when present.
std::expected<Metadata::Ptr, QString> parseJavaMeta(const QJsonObject& in);

} // namespace Java
