#include "platform/resources/program_resources.h"

#include <cstdint>
#include <cstdio>

// Defined by the generated object of the qv_program_pack library; weak so that
// programs which do not link it still link and see no resources.
extern "C" {
extern const uint8_t qv_program_pack_begin[] __attribute__((weak));
extern const uint8_t qv_program_pack_end[] __attribute__((weak));
}

namespace plat {
namespace {

ResourcePack LoadEmbedded() {
    if (qv_program_pack_begin == nullptr || qv_program_pack_end == nullptr) return {};
    std::span<const uint8_t> bytes(qv_program_pack_begin, qv_program_pack_end);
    try {
        return ResourcePack::FromEmbedded(bytes, "program resources");
    } catch (const PackError& e) {
        // Checked when the pack is built, so only a corrupted executable lands here.
        std::fprintf(stderr, "%s\n", e.what());
        return {};
    }
}

}  // namespace

const ResourcePack& ProgramResources() {
    static const ResourcePack pack = LoadEmbedded();
    return pack;
}

}  // namespace plat
