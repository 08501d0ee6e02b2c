// The server program with a clock on its loop, for serverattack: it serves
// like `server` and, when stopped, prints on standard output every round
// that worked 1 ms or more (`round START_NS WORKED_NS BUSY_NS PREEMPTED
// BLOCKED`, see server/round_watch.h) and the number of rounds (`rounds N`).
#include <cstdio>
#include <vector>

#include "server/round_watch.h"
#include "server/server_program.h"

namespace {

class SlowRounds final : public server::RoundWatch {
public:
    void OnRound(const server::RoundFigures& r) override {
        ++rounds_;
        if (r.worked_ns >= kSlowNs && slow_.size() < kMaxKept) slow_.push_back(r);
    }
    void Print() const {
        for (const server::RoundFigures& r : slow_) {
            std::printf("round %lld %lld %lld %lld %lld\n", static_cast<long long>(r.started_ns),
                        static_cast<long long>(r.worked_ns), static_cast<long long>(r.busy_ns),
                        static_cast<long long>(r.preempted), static_cast<long long>(r.blocked));
        }
        std::printf("rounds %llu\n", static_cast<unsigned long long>(rounds_));
    }

private:
    static constexpr int64_t kSlowNs = 1'000'000;
    static constexpr size_t kMaxKept = 1 << 20;
    std::vector<server::RoundFigures> slow_;
    uint64_t rounds_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    SlowRounds watch;
    const int status = server::RunServerProgram(argc, argv, &watch);
    if (status == 0) watch.Print();
    return status;
}
