#pragma once
#include <cstdint>
#include <span>

namespace plat {

// CRC-32 (IEEE 802.3 polynomial, reflected): the checksum of pack entries and the settings file.
uint32_t Crc32(std::span<const uint8_t> bytes);

}  // namespace plat
