#pragma once
#include <cstdint>

namespace engine {

// Layout of a "BOOK" resource, little-endian: version byte, u16 bucket count
// H, u16 entry count N, three zero bytes, H u16 bucket heads, N entries of
// u32 hash, u8 weight, u8 move index, u16 next entry.
inline constexpr uint8_t kBookVersion = 2;
inline constexpr int kBookHeaderSize = 8;
inline constexpr int kBookRecordSize = 8;
inline constexpr int kBookBuckets = 511;
inline constexpr uint16_t kBookNoEntry = 0xFFFF;
inline constexpr int kBookMaxWeight = 9;

struct BookRecord {
    uint32_t hash = 0;
    uint8_t weight = 0;  // 0: known, never chosen or hinted
    uint8_t move_index = 0;
    uint16_t next = kBookNoEntry;
};

}  // namespace engine
