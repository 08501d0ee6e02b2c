#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/settings_map.h"

namespace plat {

// The settings file, every number little-endian:
//   magic    8 bytes  "QVSET01\n"
//   count    u32      number of values
//   count times:
//     kind   u8       1 integer, 2 text, 3 bytes
//     size   u32      name length, at most kMaxSettingsNameBytes
//     name   bytes
//     size   u32      data length
//     data   bytes
//   crc      u32      CRC-32 (IEEE) of every byte before it
// Names and data are length-prefixed, never escaped or delimited, so no byte
// of a name or a value can end a record early or forge another one.
inline constexpr size_t kMaxSettingsNameBytes = 16383;
inline constexpr size_t kMaxSettingsFileBytes = 64u << 20;

std::vector<uint8_t> EncodeSettings(const SettingsMap& values);

// The trailing checksum: CRC-32 (IEEE) of the bytes.
uint32_t SettingsChecksum(std::span<const uint8_t> bytes);

struct SettingsDecodeResult {
    std::optional<SettingsMap> values;  // empty when the bytes were rejected
    std::string error;                  // why they were rejected
};

// Accepts exactly what EncodeSettings writes: the right magic and checksum,
// every length inside the data, known kinds, no two names equal without
// regard to case, and nothing after the checksum.
SettingsDecodeResult DecodeSettings(std::span<const uint8_t> bytes);

}  // namespace plat
