/*
 * Loads a pack from raw bytes and checks that lookup and streaming agree with its entry table.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/resources/resource_pack.h"
#include "platform/resources/resource_stream.h"

// Any bytes: either refused with PackError, or every entry readable in bounds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        auto pack = plat::ResourcePack::FromStatic(std::span(data, size), "fuzz");
        for (const auto& entry : pack.entries()) {
            const auto* found = pack.Find(entry.type, entry.id);
            // Compared by address: an accepted pack with two entries of the same type and id would
            // trap, as Find can return only one of them.
            if (found != &entry) __builtin_trap();
            plat::ResourceStream in(pack.Bytes(entry));
            size_t n = 0;
            while (in.get() != std::char_traits<char>::eof()) ++n;
            if (n != entry.size) __builtin_trap();
        }
    } catch (const plat::PackError&) {
    }
    return 0;
}
