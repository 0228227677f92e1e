#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <deque>
#include <memory>

// The texts of a log's lines, written one after another into large blocks and
// freed a whole block at a time from the oldest end. A kept line costs its
// characters (one byte each when all are Latin-1, else two) and a small
// reference, not a string with a heap block of its own: a hundred thousand
// such blocks stayed resident among the freed memory of the work that logged
// them, pinning its pages long after it ended. Full blocks older than the
// newest few are kept compressed (a log's lines repeat most of their text:
// a pack install logs one path after another), and unpacked again when read.
class LogLineStore {
public:
    // Where one line's text is kept.
    struct Ref {
        quint32 block = 0;
        quint32 offset = 0;
        quint32 length : 31 = 0;
        quint32 wide : 1 = 0;
    };

    // Longer lines are cut to this many characters (a string of 4 GB).
    static constexpr qsizetype MaxLength = 0x7fffffff;

    LogLineStore() = default;
    LogLineStore(const LogLineStore&) = delete;
    LogLineStore& operator=(const LogLineStore&) = delete;

    Ref add(QStringView text);
    QString text(Ref ref) const;
    void appendTo(QString& out, Ref ref) const;
    // Frees the blocks that hold only lines older than `oldest`, which must
    // still be kept.
    void releaseBefore(Ref oldest);
    void clear();
    // The bytes of the blocks held, used or not; a compressed block counts
    // what it takes compressed.
    qsizetype blockBytes() const;

private:
    struct Block {
        // Null once the block is kept in `packed`.
        std::unique_ptr<char[]> bytes;
        QByteArray packed;
        quint32 size = 0;
        quint32 used = 0;
    };

    const char* at(Ref ref) const;
    void pack(Block& block);

    std::deque<Block> m_blocks;
    // The compressed blocks read last, unpacked: a view reads lines in order.
    struct Unpacked {
        quint32 block = 0;
        QByteArray bytes;
    };
    mutable Unpacked m_unpacked[2];
    mutable int m_nextUnpacked = 0;
    // The number of m_blocks.front(); each later block is numbered one more.
    quint32 m_firstBlock = 0;
    qsizetype m_nextSize = 0;
};
