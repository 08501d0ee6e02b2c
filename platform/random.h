#pragma once
#include <cstdint>

namespace plat {

// The program's one source of random numbers: a 15-bit linear congruential
// generator (0 to 0x7FFF), seedable so that tests can replay a sequence.
class Random15 {
public:
    static constexpr int kMax = 0x7FFF;

    explicit Random15(uint32_t seed = 1) : state_(seed) {}
    void Seed(uint32_t seed) { state_ = seed; }
    int Next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFF);
    }

private:
    uint32_t state_;
};

// Program-wide generator, used from the user-interface thread only.
void SeedRandom(uint32_t seed);
int Random();

}  // namespace plat
