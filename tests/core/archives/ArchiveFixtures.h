#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>

#include <archive.h>
#include <archive_entry.h>

// Builds small archives for the tests with libarchive's own writer.
namespace Fixture {

enum class Kind { File, Folder, Symlink, Hardlink, Special, Zeros, StreamedZeros };

struct Entry {
    QString name;
    QByteArray data;
    Kind kind = Kind::File;
    QString link;
    int mode = 0644;
    qint64 mtime = 1700000000;
    long mtimeNsec = 0;
    // Special: the libarchive file type (AE_IFIFO, AE_IFCHR...). Zeros, StreamedZeros: the size.
    qint64 extra = 0;
};

inline Entry file(const QString& name, const QByteArray& data, int mode = 0644)
{
    return {name, data, Kind::File, {}, mode};
}
inline Entry folder(const QString& name)
{
    return {name, {}, Kind::Folder, {}, 0755};
}
inline Entry symlink(const QString& name, const QString& target)
{
    return {name, {}, Kind::Symlink, target, 0777};
}
inline Entry hardlink(const QString& name, const QString& target)
{
    return {name, {}, Kind::Hardlink, target, 0644};
}
// A FIFO, device or socket entry; type is AE_IFIFO, AE_IFCHR, AE_IFBLK or AE_IFSOCK.
inline Entry special(const QString& name, qint64 type)
{
    return {name, {}, Kind::Special, {}, 0644, 1700000000, 0, type};
}
// A file of size zero bytes, written in slices (no buffer of that size).
inline Entry zeros(const QString& name, qint64 size)
{
    return {name, {}, Kind::Zeros, {}, 0644, 1700000000, 0, size};
}

// The same, with no size in the entry's header, as a writer that streams its
// input does: a zip then tells the size only after the data.
inline Entry streamedZeros(const QString& name, qint64 size)
{
    return {name, {}, Kind::StreamedZeros, {}, 0644, 1700000000, 0, size};
}

// format is a libarchive format name: "zip", "pax", "gnutar"...
inline bool write(const QString& path, const QList<Entry>& entries, const char* format = "zip")
{
    archive* out = archive_write_new();
    archive_write_set_format_by_name(out, format);
    if (archive_write_open_filename(out, QFile::encodeName(path).constData()) != ARCHIVE_OK) {
        archive_write_free(out);
        return false;
    }
    bool ok = true;
    for (const Entry& e : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, e.name.toUtf8().constData());
        archive_entry_set_mtime(entry, e.mtime, e.mtimeNsec);
        switch (e.kind) {
        case Kind::File:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.data.size());
            break;
        case Kind::Folder:
            archive_entry_set_filetype(entry, AE_IFDIR);
            break;
        case Kind::Symlink:
            archive_entry_set_filetype(entry, AE_IFLNK);
            archive_entry_set_symlink_utf8(entry, e.link.toUtf8().constData());
            break;
        case Kind::Hardlink:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_hardlink_utf8(entry, e.link.toUtf8().constData());
            archive_entry_set_size(entry, 0);
            break;
        case Kind::Special:
            archive_entry_set_filetype(entry, static_cast<unsigned>(e.extra));
            archive_entry_set_rdev(entry, 0x0103);
            archive_entry_set_size(entry, 0);
            break;
        case Kind::Zeros:
            archive_entry_set_filetype(entry, AE_IFREG);
            archive_entry_set_size(entry, e.extra);
            break;
        case Kind::StreamedZeros:
            archive_entry_set_filetype(entry, AE_IFREG);
            break;
        }
        archive_entry_set_perm(entry, e.mode);
        ok = ok && archive_write_header(out, entry) == ARCHIVE_OK;
        if (e.kind == Kind::File && !e.data.isEmpty())
            ok = ok && archive_write_data(out, e.data.constData(), e.data.size()) == e.data.size();
        if (e.kind == Kind::Zeros || e.kind == Kind::StreamedZeros) {
            const QByteArray slice(1 << 20, '\0');
            for (qint64 left = e.extra; ok && left > 0; left -= slice.size()) {
                const qint64 n = qMin<qint64>(left, slice.size());
                ok = archive_write_data(out, slice.constData(), n) == n;
            }
        }
        archive_entry_free(entry);
    }
    ok = archive_write_close(out) == ARCHIVE_OK && ok;
    archive_write_free(out);
    return ok;
}

inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(data);
}

}  // namespace Fixture

// Rows of archive entries in the tests' data tables.
Q_DECLARE_METATYPE(QList<Fixture::Entry>)
