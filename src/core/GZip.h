#pragma once

// Gzip (RFC 1952 wrapper only): whole buffers in memory (inflated with
// libdeflate), and a block reader on zlib for compressed files too large to
// hold twice.

#include <QByteArray>
#include <QString>

#include <functional>

class QFile;

// In-memory inflate of one gzip stream; bytes after its end are ignored. Raw deflate
// and zlib-wrapped data are refused. On false the output content is unspecified.
bool gzipInflate(const QByteArray& compressed, QByteArray& uncompressed);
// The same, giving up (false, empty output) past maxSize bytes of output.
bool gzipInflate(const QByteArray& compressed, QByteArray& uncompressed, qsizetype maxSize);
bool gzipDeflate(const QByteArray& uncompressed, QByteArray& compressed);

// Inflates the already opened `source` block by block, handing each decompressed
// block (possibly empty) to `handleBlock`, which returns false to stop early.
// Returns a zlib status: 0 when the stream ended or the callback stopped,
// -1 on a read error, -3 on truncated or corrupt data, -4 when out of memory.
int gzipInflateBlocks(QFile* source, std::function<bool(const QByteArray&)> handleBlock);

// As gzipInflateBlocks, with the status turned into gzipErrorText (empty on success).
QString gzipReadFileByBlocks(QFile* source, std::function<bool(const QByteArray&)> handleBlock);

// Readable text for a zlib status; empty for statuses that need no message.
QString gzipErrorText(int status);
