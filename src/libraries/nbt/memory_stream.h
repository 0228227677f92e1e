#pragma once

#include <cstddef>
#include <istream>
#include <streambuf>

namespace nbt::io {

// Reads bytes held elsewhere without copying them; they must outlive the stream.
class memory_istream : public std::istream {
public:
    memory_istream(const char* data, std::size_t size) : std::istream(nullptr), m_buffer(data, size) { rdbuf(&m_buffer); }

    // The next n bytes, read past, or null when fewer are left (then all of them
    // are read past, as a short read would). Readers use this to skip the
    // stream's per-call machinery; the state flags are theirs to set.
    const char* take(std::size_t n) { return rdbuf() == &m_buffer ? m_buffer.take(n) : nullptr; }
    // Whether take() serves this stream's bytes (the buffer was not replaced).
    bool readsOwnBuffer() const { return rdbuf() == &m_buffer; }

private:
    class buffer : public std::streambuf {
    public:
        buffer(const char* data, std::size_t size)
        {
            char* begin = const_cast<char*>(data);
            setg(begin, begin, begin + size);
        }

        const char* take(std::size_t n)
        {
            char* const at = gptr();
            if (static_cast<std::size_t>(egptr() - at) < n) {
                setg(eback(), egptr(), egptr());
                return nullptr;
            }
            setg(eback(), at + n, egptr());
            return at;
        }

    protected:
        pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override
        {
            if (!(which & std::ios_base::in))
                return pos_type(off_type(-1));
            const off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
            const off_type target = base + off;
            if (target < 0 || target > egptr() - eback())
                return pos_type(off_type(-1));
            setg(eback(), eback() + target, egptr());
            return pos_type(target);
        }
        pos_type seekpos(pos_type pos, std::ios_base::openmode which) override
        {
            return seekoff(off_type(pos), std::ios_base::beg, which);
        }
    };
    buffer m_buffer;
};

} // namespace nbt::io
