#pragma once
#include <cstdint>
#include <istream>
#include <span>
#include <streambuf>

namespace plat {

// Reads a resource's bytes as a stream that ends at the resource's size:
// resource text has no terminating NUL, so nothing may read past it.
class ByteSpanBuf : public std::streambuf {
public:
    explicit ByteSpanBuf(std::span<const uint8_t> bytes);

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
};

class ResourceStream : public std::istream {
public:
    explicit ResourceStream(std::span<const uint8_t> bytes);

private:
    ByteSpanBuf buf_;
};

}  // namespace plat
