#pragma once
#include <algorithm>
#include <cstdint>

namespace server {

// Allowance of work per client: `rate` units a second, at most `burst`
// saved up. A client out of allowance is simply not served until it has
// some again, so floods slow the flooder and nobody else.
class TokenBucket {
public:
    TokenBucket(double rate, double burst, int64_t now_ms)
        : rate_(rate), burst_(burst), tokens_(burst), at_ms_(now_ms) {}

    bool Take(double cost, int64_t now_ms) {
        Refill(now_ms);
        if (tokens_ < cost) return false;
        tokens_ -= cost;
        return true;
    }
    // When `cost` will be available.
    int64_t ReadyAt(double cost, int64_t now_ms) {
        Refill(now_ms);
        if (tokens_ >= cost) return now_ms;
        return now_ms + static_cast<int64_t>((cost - tokens_) * 1000.0 / rate_) + 1;
    }

private:
    void Refill(int64_t now_ms) {
        if (now_ms > at_ms_) tokens_ = std::min(burst_, tokens_ + (now_ms - at_ms_) * rate_ / 1000.0);
        at_ms_ = std::max(at_ms_, now_ms);
    }

    double rate_, burst_, tokens_;
    int64_t at_ms_;
};

}  // namespace server
