#pragma once
#include <cstdint>

namespace server {

// What one round of the loop (from poll's return to the next poll) took.
struct RoundFigures {
    int64_t started_ns = 0;  // steady clock, which every process of the machine shares
    int64_t worked_ns = 0;   // from start to end
    int64_t busy_ns = 0;     // on the processor; the rest it waited
    int64_t preempted = 0;   // times the processor was taken from it
    int64_t blocked = 0;     // times it waited for the kernel: a lock, memory, the disk
};

// Told of every round of the loop: the measuring tools watch the loop with
// one. The server itself sets none, and then reads no clock for it.
class RoundWatch {
public:
    virtual ~RoundWatch() = default;
    virtual void OnRound(const RoundFigures& round) = 0;
};

}  // namespace server
