#include "platform/resources/resource_stream.h"

namespace plat {

ByteSpanBuf::ByteSpanBuf(std::span<const uint8_t> bytes) {
    // The get area is read-only: no put area is set, and putback past the
    // start fails, so the const bytes are never written.
    auto* begin = const_cast<char*>(reinterpret_cast<const char*>(bytes.data()));
    setg(begin, begin, begin + bytes.size());
}

ByteSpanBuf::pos_type ByteSpanBuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) {
    if (!(which & std::ios_base::in)) return pos_type(off_type(-1));
    off_type base = dir == std::ios_base::beg ? 0 : dir == std::ios_base::cur ? gptr() - eback() : egptr() - eback();
    off_type target = base + off;
    if (target < 0 || target > egptr() - eback()) return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

ByteSpanBuf::pos_type ByteSpanBuf::seekpos(pos_type pos, std::ios_base::openmode which) {
    return seekoff(off_type(pos), std::ios_base::beg, which);
}

ResourceStream::ResourceStream(std::span<const uint8_t> bytes) : std::istream(nullptr), buf_(bytes) { rdbuf(&buf_); }

}  // namespace plat
