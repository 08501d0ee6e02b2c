#include "server/heap_settings.h"

#include <malloc.h>

namespace server {
namespace {

// Untouched heap costs address space only, not memory.
constexpr int kGrowthStep = 64 << 20;
constexpr int kKeptFree = 256 << 20;
// Blocks up to this size come from the heap, not from maps of their own.
constexpr int kOwnMapFrom = 32 << 20;

}  // namespace

void KeepHeapGrown() {
    mallopt(M_TOP_PAD, kGrowthStep);
    mallopt(M_TRIM_THRESHOLD, kKeptFree);
    mallopt(M_MMAP_THRESHOLD, kOwnMapFrom);
}

}  // namespace server
