/*
 * Packs and unpacks gzip data. Buffers held in memory are inflated by libdeflate in one call,
 * retried with more room when the output does not fit, and deflated by zlib in a loop that grows
 * its output. Files are inflated by zlib in fixed-size blocks passed to a callback, so their full
 * content is never held here. The buffer functions report a bool; the block reader yields a zlib
 * status, which gzipErrorText turns into words, empty meaning no error.
 */
#include "core/GZip.h"

#include <QFile>
#include <QObject>

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

namespace {

// Window bits for a 32 KiB window with the gzip header and trailer.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kBlockSize = 16384;
constexpr qsizetype kMaxZlibCount = std::numeric_limits<uInt>::max();

// zlib's counters are 32-bit; larger buffers are handed over in slices.
void refillInput(z_stream& stream, const char*& next, qsizetype& left)
{
    // Refills only once zlib has used up the last slice. As left counts bytes not yet handed over,
    // 0 means that zlib already has the final slice, which gzipDeflate relies on to choose
    // Z_FINISH.
    if (stream.avail_in == 0 && left > 0) {
        const qsizetype count = std::min(left, kMaxZlibCount);
        stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(next));
        stream.avail_in = static_cast<uInt>(count);
        next += count;
        left -= count;
    }
}

}  // namespace

bool gzipInflate(const QByteArray& compressed, QByteArray& uncompressed)
{
    return gzipInflate(compressed, uncompressed, std::numeric_limits<qsizetype>::max());
}

// Output of exactly maxSize bytes still passes; one byte more fails. Empty input succeeds with
// empty output, matching gzipDeflate. The two arguments must be different objects, because the
// output is cleared before the input is read.
bool gzipInflate(const QByteArray& compressed, QByteArray& uncompressed, qsizetype maxSize)
{
    uncompressed.clear();
    if (compressed.isEmpty())
        return true;
    // libdeflate inflates a whole buffer at once, two to three times as fast
    // as zlib, but needs room for all of it: a gzip stream ends with its
    // size (modulo 2^32), trusted as the first guess within bounds; a wrong
    // guess costs a doubling and another try.
    qsizetype capacity = std::min(compressed.size() * 4, maxSize);
    // 18 bytes is the least a gzip stream takes: a 10-byte header and an 8-byte trailer, whose
    // last four bytes hold the size, lowest byte first.
    if (compressed.size() >= 18) {
        const auto* tail = reinterpret_cast<const unsigned char*>(compressed.constData() + compressed.size() - 4);
        const qsizetype declared = qsizetype(tail[0]) | qsizetype(tail[1]) << 8 | qsizetype(tail[2]) << 16 | qsizetype(tail[3]) << 24;
        const qsizetype bound = std::min<qsizetype>(compressed.size() * 64, qsizetype(1) << 30);
        // With 100 compressed bytes the first guess is 400. A declared 1000 replaces it, being
        // under the bound of 6400; a declared 300 or 9000 is ignored, so a corrupt trailer cannot
        // cause a huge allocation.
        if (declared > capacity && declared < bound)
            capacity = std::min(declared, maxSize);
    }
    capacity = std::max<qsizetype>(capacity, std::min<qsizetype>(maxSize, 64));
    const std::unique_ptr<libdeflate_decompressor, decltype(&libdeflate_free_decompressor)> decompressor(
        libdeflate_alloc_decompressor(), &libdeflate_free_decompressor);
    if (!decompressor)
        return false;
    for (;;) {
        uncompressed.resize(capacity);
        std::size_t used = 0;
        std::size_t written = 0;
        const libdeflate_result result = libdeflate_gzip_decompress_ex(
            decompressor.get(), compressed.constData(), std::size_t(compressed.size()), uncompressed.data(),
            std::size_t(capacity), &used, &written);
        if (result == LIBDEFLATE_SUCCESS) {
            uncompressed.resize(qsizetype(written));
            return true;
        }
        // Only a lack of room is worth another try. Damaged data, or output that does not fit in
        // maxSize, ends here with the partial output dropped.
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity >= maxSize) {
            uncompressed.clear();
            return false;
        }
        // Comparing with half of maxSize keeps the doubling from overflowing when the limit is the
        // largest qsizetype. With maxSize 1000, 400 grows to 800, then to 1000, the last try.
        capacity = capacity > maxSize / 2 ? maxSize : capacity * 2;
    }
}

bool gzipDeflate(const QByteArray& uncompressed, QByteArray& compressed)
{
    // Empty input stays empty instead of becoming a gzip stream with no content; gzipInflate
    // accepts that as valid.
    if (uncompressed.isEmpty()) {
        compressed = uncompressed;
        return true;
    }

    compressed.clear();
    // Zeroed fields select zlib's default allocator and leave avail_in at 0, so the first
    // refillInput call supplies data.
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        return false;
    }

    const char* nextInput = uncompressed.constData();
    qsizetype inputLeft = uncompressed.size();
    // Compressed output is usually smaller than the input; grow only when full.
    compressed.resize(uncompressed.size());
    qsizetype offset = 0;
    int status = Z_OK;
    do {
        // Tiny inputs reach this, since header and trailer alone outgrow them: a 1-byte input
        // starts with 1 byte of room and doubles to 2, 4, 8 and on.
        if (offset >= compressed.size()) {
            compressed.resize(compressed.size() * 2);
        }
        refillInput(stream, nextInput, inputLeft);
        const uInt room = static_cast<uInt>(std::min(compressed.size() - offset, kMaxZlibCount));
        stream.next_out = reinterpret_cast<Bytef*>(compressed.data() + offset);
        stream.avail_out = room;
        // Z_FINISH must wait for the last slice, as no input may follow it. It returns Z_OK while
        // output is still pending, which keeps the loop going until Z_STREAM_END.
        status = deflate(&stream, inputLeft == 0 ? Z_FINISH : Z_NO_FLUSH);
        offset += room - stream.avail_out;
    } while (status == Z_OK);

    compressed.resize(offset);
    const int endStatus = deflateEnd(&stream);
    return endStatus == Z_OK && status == Z_STREAM_END;
}

// Reads from the file's current position and leaves the file open. Z_OK means either that the
// stream ended or that handleBlock returned false to stop early; a caller that needs to know which
// must note it in the callback.
int gzipInflateBlocks(QFile* source, std::function<bool(const QByteArray&)> handleBlock)
{
    z_stream stream{};
    int status = inflateInit2(&stream, kGzipWindowBits);
    if (status != Z_OK) {
        return status;
    }

    std::array<char, kBlockSize> input;
    std::array<char, kBlockSize> output;
    do {
        const qint64 count = source->read(input.data(), input.size());
        if (count < 0 || source->error() != QFileDevice::NoError) {
            inflateEnd(&stream);
            return Z_ERRNO;
        }
        if (count == 0) {
            // The file ended before the gzip stream did.
            inflateEnd(&stream);
            return Z_DATA_ERROR;
        }
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = static_cast<uInt>(count);

        // One input block can fill the output several times: 40960 bytes come out as 16384, 16384
        // and 8192. A completely filled output means more may be waiting, so inflate runs again
        // before the next read.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = kBlockSize;
            status = inflate(&stream, Z_NO_FLUSH);
            switch (status) {
                // Reported as bad data because gzipErrorText has no text for Z_NEED_DICT and would
                // make it look like success.
                case Z_NEED_DICT:
                    inflateEnd(&stream);
                    return Z_DATA_ERROR;
                case Z_DATA_ERROR:
                case Z_MEM_ERROR:
                    inflateEnd(&stream);
                    return status;
                default:
                    break;
            }
            // A copy, so the callback may keep it while output is reused. It can be empty, for
            // instance when the previous round filled the output exactly and nothing was left.
            const QByteArray block(output.data(), kBlockSize - static_cast<qsizetype>(stream.avail_out));
            if (!handleBlock(block)) {
                inflateEnd(&stream);
                return Z_OK;
            }
        } while (stream.avail_out == 0);
    } while (status != Z_STREAM_END);

    inflateEnd(&stream);
    return Z_OK;
}

QString gzipReadFileByBlocks(QFile* source, std::function<bool(const QByteArray&)> handleBlock)
{
    return gzipErrorText(gzipInflateBlocks(source, std::move(handleBlock)));
}

// Z_OK and any status without a case give an empty string, so a new error status needs its own
// case to be noticed.
QString gzipErrorText(int status)
{
    switch (status) {
        case Z_ERRNO:
            return QObject::tr("error handling file");
        case Z_STREAM_ERROR:
            return QObject::tr("invalid compression level");
        case Z_DATA_ERROR:
            return QObject::tr("invalid or incomplete deflate data");
        case Z_MEM_ERROR:
            return QObject::tr("out of memory");
        case Z_VERSION_ERROR:
            return QObject::tr("zlib version mismatch!");
        default:
            return {};
    }
}
