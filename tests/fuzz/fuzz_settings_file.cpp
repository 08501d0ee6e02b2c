// Feeds arbitrary bytes to the settings file reader: it must never read out
// of bounds, and whatever it accepts must survive writing and reading back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/settings_format.h"

namespace {

void Check(std::span<const uint8_t> bytes) {
    plat::SettingsDecodeResult result = plat::DecodeSettings(bytes);
    if (!result.values) {
        if (result.error.empty()) std::abort();
        return;
    }
    for (const auto& [key, value] : *result.values) {
        if (value.name.size() > plat::kMaxSettingsNameBytes) std::abort();
        if (result.values->Find(value.name) != &value) std::abort();
    }
    plat::SettingsDecodeResult again = plat::DecodeSettings(plat::EncodeSettings(*result.values));
    if (!again.values || !(*again.values == *result.values)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> input(data, size);
    Check(input);
    // Most mutations break the checksum; sealing them reaches the record parser.
    std::vector<uint8_t> sealed(input.begin(), input.end());
    const uint32_t sum = plat::SettingsChecksum(input);
    for (int i = 0; i < 4; ++i) sealed.push_back(static_cast<uint8_t>(sum >> (8 * i)));
    Check(sealed);
    return 0;
}
