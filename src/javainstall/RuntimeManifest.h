#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <expected>

namespace Java {

// A runtime's file list in the form of the game's public runtime manifests:
// "files" maps each relative path to a "directory", a "file" (with
// "executable" and downloads.raw sha1/size/url) or a "link" (with "target").
struct RuntimeManifest {
    enum class Kind { Directory, File, Link };

    struct Entry {
        Kind kind = Kind::File;
        QString path;
        // Files.
        QString url;
        QString sha1;
        qint64 size = -1;
        bool executable = false;
        // Links: the target text, relative to the link's folder.
        QString target;
    };

    QList<Entry> entries;

    // Every path, and every link target, must stay inside the runtime folder:
    // no absolute paths, no "..", nothing placed below a link. Files need an
    // http(s) URL, a SHA-1 and their size.
    static std::expected<RuntimeManifest, QString> parse(const QByteArray& json);
};

}  // namespace Java
