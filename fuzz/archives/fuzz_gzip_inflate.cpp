// Inflates arbitrary bytes as a gzip stream.
#include "core/GZip.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray out;
    (void)gzipInflate(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)), out);
    return 0;
}
