#include "launch/LogLineStore.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

// A small log stays small; a long one takes few, large blocks.
constexpr qsizetype FirstBlockSize = 4 * 1024;
constexpr qsizetype LargestBlockSize = 256 * 1024;
// The newest blocks stay as they are: the lines a view shows and a rolling
// log of a few thousand lines never wait on compression.
constexpr size_t PlainBlocks = 4;

bool isLatin1(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

}  // namespace

LogLineStore::Ref LogLineStore::add(QStringView text)
{
    text = text.first(qMin(text.size(), MaxLength));
    const bool wide = !isLatin1(text);
    const qsizetype bytes = wide ? text.size() * 2 : text.size();
    // Two-byte characters start at an even offset; blocks are aligned.
    const auto start = [wide](const Block& block) { return qsizetype(block.used) + (wide ? block.used % 2 : 0); };
    if (bytes > 0 && (m_blocks.empty() || start(m_blocks.back()) + bytes > m_blocks.back().size)) {
        if (m_nextSize == 0)
            m_nextSize = FirstBlockSize;
        const qsizetype size = qMax(m_nextSize, bytes);
        m_nextSize = qMin(m_nextSize * 2, LargestBlockSize);
        m_blocks.push_back(Block{ std::make_unique_for_overwrite<char[]>(size_t(size)), {}, quint32(size), 0 });
        if (m_blocks.size() > PlainBlocks)
            pack(m_blocks[m_blocks.size() - PlainBlocks - 1]);
    }
    Ref ref;
    ref.length = quint32(text.size());
    ref.wide = wide;
    if (m_blocks.empty()) {
        // An empty line before any text: the first block to come is as good.
        ref.block = m_firstBlock;
        return ref;
    }
    Block& block = m_blocks.back();
    ref.block = m_firstBlock + quint32(m_blocks.size() - 1);
    ref.offset = quint32(start(block));
    char* out = block.bytes.get() + ref.offset;
    if (wide) {
        std::memcpy(out, text.utf16(), size_t(bytes));
    } else {
        for (const QChar c : text)
            *out++ = char(c.unicode());
    }
    block.used = quint32(ref.offset + bytes);
    return ref;
}

void LogLineStore::pack(Block& block)
{
    if (!block.bytes || !block.packed.isEmpty() || block.used == 0)
        return;
    // Compressed only when it saves a good part; the fastest level, as
    // the lines come on the thread that shows them.
    QByteArray packed = qCompress(reinterpret_cast<const uchar*>(block.bytes.get()), qsizetype(block.used), 1);
    if (packed.isEmpty() || packed.size() > qsizetype(block.used) * 3 / 4)
        return;
    // qCompress leaves the room of its worst case behind the result.
    packed.squeeze();
    block.packed = std::move(packed);
    block.bytes.reset();
}

const char* LogLineStore::at(Ref ref) const
{
    const quint32 number = ref.block;
    const Block& block = m_blocks[number - m_firstBlock];
    if (block.bytes)
        return block.bytes.get() + ref.offset;
    for (const Unpacked& unpacked : m_unpacked)
        if (unpacked.block == number && !unpacked.bytes.isEmpty())
            return unpacked.bytes.constData() + ref.offset;
    Unpacked& slot = m_unpacked[m_nextUnpacked];
    m_nextUnpacked = (m_nextUnpacked + 1) % int(std::size(m_unpacked));
    slot.block = number;
    slot.bytes = qUncompress(block.packed);
    // Packed here from the block's own bytes, it unpacks whole unless memory
    // ran out; then its lines read as zeros, never past the end.
    if (slot.bytes.size() < qsizetype(block.used))
        slot.bytes = QByteArray(qsizetype(block.used), '\0');
    return slot.bytes.constData() + ref.offset;
}

QString LogLineStore::text(Ref ref) const
{
    if (ref.length == 0)
        return QStringLiteral("");
    if (ref.wide)
        return QString(reinterpret_cast<const QChar*>(at(ref)), qsizetype(ref.length));
    return QString::fromLatin1(at(ref), qsizetype(ref.length));
}

void LogLineStore::appendTo(QString& out, Ref ref) const
{
    if (ref.length == 0)
        return;
    if (ref.wide)
        out.append(QStringView(reinterpret_cast<const QChar*>(at(ref)), qsizetype(ref.length)));
    else
        out.append(QLatin1String(at(ref), qsizetype(ref.length)));
}

void LogLineStore::releaseBefore(Ref oldest)
{
    while (!m_blocks.empty() && m_firstBlock != oldest.block) {
        for (Unpacked& unpacked : m_unpacked)
            if (unpacked.block == m_firstBlock)
                unpacked = {};
        m_blocks.pop_front();
        ++m_firstBlock;
    }
}

void LogLineStore::clear()
{
    // std::deque keeps a map of its own after clear(); a fresh one does not.
    std::deque<Block>().swap(m_blocks);
    for (Unpacked& unpacked : m_unpacked)
        unpacked = {};
    m_firstBlock = 0;
    m_nextSize = 0;
}

qsizetype LogLineStore::blockBytes() const
{
    qsizetype total = 0;
    for (const Block& block : m_blocks)
        total += block.bytes ? qsizetype(block.size) : block.packed.capacity();
    return total;
}
