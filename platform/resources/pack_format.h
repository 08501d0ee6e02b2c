#pragma once
#include <cstddef>
#include <cstdint>

// Layout of a resource pack, all integers little-endian:
//
//   header     16 bytes  magic "QVRP", u16 version, u16 zero, u32 entry count,
//                        u32 total size of the pack in bytes
//   directory  count x 24 bytes, one record per entry:
//                        u32 type offset, u16 type length, u16 name length,
//                        u32 name offset (or the numeric id when the name length is 0),
//                        u32 data offset, u32 data size, u32 CRC-32 of the data
//   strings and data     anywhere after the directory, no two regions overlapping
//
// Types and names are printable ASCII kept as written; lookups ignore case.
namespace plat::pack {

inline constexpr char kMagic[4] = {'Q', 'V', 'R', 'P'};
inline constexpr uint16_t kVersion = 1;
inline constexpr size_t kHeaderSize = 16;
inline constexpr size_t kRecordSize = 24;
inline constexpr size_t kMaxTypeLength = 32;
inline constexpr size_t kMaxNameLength = 255;
inline constexpr uint32_t kMaxId = 0xFFFF;
// Packs are read whole into memory; anything larger is not one of ours.
inline constexpr uint64_t kMaxPackSize = 512ull << 20;

}  // namespace plat::pack
