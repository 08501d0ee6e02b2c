#pragma once
#include <vector>

#include "platform/gfx/geometry.h"

namespace plat {

// Nearest-neighbour mapping of destination coordinates into a source range:
// destination pixel d (0-based in a range of `dest_len`) samples source
// pixel src_start + floor((2d + 1) * src_len / (2 dest_len)).
inline int MapToSource(int d, int dest_len, int src_start, int src_len) {
    return src_start + static_cast<int>((2LL * d + 1) * src_len / (2LL * dest_len));
}

inline std::vector<int> SourceColumns(int dest_len, int src_start, int src_len) {
    std::vector<int> columns(static_cast<size_t>(std::max(dest_len, 0)));
    for (int d = 0; d < dest_len; ++d) columns[d] = MapToSource(d, dest_len, src_start, src_len);
    return columns;
}

}  // namespace plat
