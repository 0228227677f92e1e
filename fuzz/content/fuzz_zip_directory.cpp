// The zip directory reader on bytes whose offsets, sizes and counts are hostile;
// every entry it lists is read as the parsers would.
#include "content/ContentArchive.h"
#include "content/ZipIndex.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::optional<ZipIndex> index =
        ZipIndex::fromBytes(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    // A damaged directory is refused as the walk refuses it.
    if (!index || index->isDamaged())
        return 0;
    for (const ZipIndex::Entry& entry : index->entries())
        (void)index->read(entry, ContentArchive::kMaxEntryBytes);
    return 0;
}
