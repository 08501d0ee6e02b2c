#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

namespace server {

// What a connection has yet to send, in pieces that remember when they
// were queued: a client is behind when its oldest unsent byte has waited
// long, not when a burst has just been queued for it. A piece sent to many
// clients (a public line) is shared between their queues, not copied.
class OutputQueue {
public:
    using Piece = std::shared_ptr<const std::string>;

    void Push(Piece piece, int64_t now_ms);
    // Bytes for this client alone; small ones join the last such piece.
    void PushCopy(std::string_view bytes, int64_t now_ms);

    size_t Pending() const { return pending_; }
    // The memory the queue holds for its client at most: the unsent bytes
    // (a shared piece counted in full) and each piece's bookkeeping.
    size_t Footprint() const { return pending_ + pieces_.size() * kPieceBookkeeping; }
    // When the oldest unsent byte was queued (-1 when nothing waits).
    int64_t OldestMs() const { return pieces_.empty() ? -1 : pieces_.front().queued_ms; }

    enum class Sent { kAll, kSome, kFailed };
    // Sends what the socket takes now, at most `max_bytes`, without waiting.
    Sent SendTo(int fd, size_t max_bytes = SIZE_MAX);
    void Clear();

private:
    // A queue entry and the allocation of a piece of its own (a record's head).
    static constexpr size_t kPieceBookkeeping = 128;
    struct Queued {
        Piece bytes;
        int64_t queued_ms;
        std::shared_ptr<std::string> own;  // the same bytes when this queue's alone: later ones may join
    };
    std::deque<Queued> pieces_;
    size_t front_sent_ = 0;  // bytes of the first piece already sent
    size_t pending_ = 0;
};

}  // namespace server
