// The blocks tags are allocated from (tag::operator new and delete).
//
// Each thread fills one block at a time, front to back. A block's count of
// live tags starts at `filling`, far above any real count, so that the
// filling thread needs no atomic operation per tag; when it moves on to a new
// block it takes `filling` back less the tags it handed out. Every deleted tag
// takes one, and whoever brings the count to zero frees the block. Blocks are
// aligned to their size, so a tag's block is its address rounded down.

#include "libraries/nbt/tag.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define NBT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NBT_ASAN 1
#endif
#endif

// Under the address sanitizer a freed tag and the unused room of a block stay
// poisoned, so that a use after free is still reported.
#if defined(NBT_ASAN)
#include <sanitizer/asan_interface.h>
#define NBT_POISON(at, size) ASAN_POISON_MEMORY_REGION(at, size)
#define NBT_UNPOISON(at, size) ASAN_UNPOISON_MEMORY_REGION(at, size)
#else
#define NBT_POISON(at, size) ((void)(at), (void)(size))
#define NBT_UNPOISON(at, size) ((void)(at), (void)(size))
#endif

namespace nbt {

namespace {

constexpr std::size_t blockSize = std::size_t(64) << 10;
constexpr std::size_t headerSize = 64;
constexpr std::size_t alignment = alignof(std::max_align_t);
// Anything larger (no tag class is) gets a block of its own.
constexpr std::size_t largestShared = 1024;
constexpr std::uint64_t filling = std::uint64_t(1) << 62;

struct Header {
    std::atomic<std::uint64_t> live;
};
static_assert(sizeof(Header) <= headerSize);

Header* headerOf(void* at)
{
    return static_cast<Header*>(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(at) & ~(blockSize - 1)));
}

void take(Header* header, std::uint64_t count) noexcept
{
    if (header->live.fetch_sub(count, std::memory_order_acq_rel) == count) {
        header->~Header();
        std::free(header);
    }
}

char* newBlock(std::size_t size, std::uint64_t live)
{
    void* block = std::aligned_alloc(blockSize, size);
    if (!block)
        throw std::bad_alloc();
    new (block) Header{ live };
    NBT_POISON(static_cast<char*>(block) + headerSize, size - headerSize);
    return static_cast<char*>(block);
}

// The block this thread fills. Plain data, so that reaching it costs no
// check on each tag; the block is given back when the thread ends.
struct Filler {
    char* block;
    char* at;
    std::uint64_t given;
};
constinit thread_local Filler filler{};

void retire(Filler& f) noexcept
{
    if (f.block)
        take(reinterpret_cast<Header*>(f.block), filling - f.given);
    f.block = nullptr;
}

struct RetireAtExit {
    ~RetireAtExit() { retire(filler); }
};

void* allocate(std::size_t size)
{
    Filler& f = filler;
    if (!f.block || std::size_t(f.block + blockSize - f.at) < size) {
        // Made on the thread's first block: gives back its last one.
        thread_local RetireAtExit retireAtExit;
        (void)retireAtExit;
        retire(f);
        f.block = newBlock(blockSize, filling);
        f.at = f.block + headerSize;
        f.given = 0;
    }
    void* out = f.at;
    f.at += size;
    ++f.given;
    NBT_UNPOISON(out, size);
    return out;
}

} // namespace

void* tag::operator new(std::size_t size)
{
    size = (size + alignment - 1) & ~(alignment - 1);
    if (size > largestShared) {
        const std::size_t whole = (headerSize + size + blockSize - 1) & ~(blockSize - 1);
        char* block = newBlock(whole, 1);
        NBT_UNPOISON(block + headerSize, size);
        return block + headerSize;
    }
    return allocate(size);
}

void tag::operator delete(void* at, std::size_t size) noexcept
{
    if (!at)
        return;
    NBT_POISON(at, (size + alignment - 1) & ~(alignment - 1));
    take(headerOf(at), 1);
}

} // namespace nbt
