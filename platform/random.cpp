/*
 * Seeds and draws from one shared generator, built on first use with seed 1.
 */
#include "platform/random.h"

namespace plat {

namespace {
Random15& Shared() {
    static Random15 generator;
    return generator;
}
}  // namespace

void SeedRandom(uint32_t seed) { Shared().Seed(seed); }
int Random() { return Shared().Next(); }

}  // namespace plat
