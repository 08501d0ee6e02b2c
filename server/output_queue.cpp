/*
 * Holds outgoing bytes as shared or own pieces and gathers up to 64 of them into one send. The
 * sent part of the first piece is tracked by an offset, so pieces are dropped whole and never
 * trimmed; the pending total falls by what the socket took.
 */
#include "server/output_queue.h"

#include <sys/socket.h>
#include <sys/uio.h>

#include <algorithm>
#include <cerrno>

namespace server {
namespace {

constexpr size_t kJoinBelow = 16 * 1024;  // own pieces grow up to this
constexpr int kPiecesPerSend = 64;

}  // namespace

void OutputQueue::Push(Piece piece, int64_t now_ms) {
    if (piece->empty()) return;
    pending_ += piece->size();
    pieces_.push_back({std::move(piece), now_ms, nullptr});
}

void OutputQueue::PushCopy(std::string_view bytes, int64_t now_ms) {
    if (bytes.empty()) return;
    pending_ += bytes.size();
    // The size is tested before the append, so a piece of 16383 bytes still takes the next bytes
    // whole. The joined bytes count as queued when the piece was.
    if (!pieces_.empty() && pieces_.back().own && pieces_.back().own->size() < kJoinBelow) {
        pieces_.back().own->append(bytes);
        return;
    }
    auto own = std::make_shared<std::string>(bytes);
    // Both pointers share one string; Push leaves the second null, so shared pieces are never
    // appended to.
    pieces_.push_back({own, now_ms, own});
}

OutputQueue::Sent OutputQueue::SendTo(int fd, size_t max_bytes) {
    while (!pieces_.empty()) {
        if (max_bytes == 0) return Sent::kSome;
        iovec parts[kPiecesPerSend];
        int count = 0;
        size_t offered = 0;
        for (auto it = pieces_.begin(); it != pieces_.end() && count < kPiecesPerSend && offered < max_bytes;
             ++it, ++count) {
            size_t skip = count == 0 ? front_sent_ : 0;
            size_t length = std::min(it->bytes->size() - skip, max_bytes - offered);
            parts[count] = {const_cast<char*>(it->bytes->data()) + skip, length};
            offered += length;
        }
        msghdr message{};
        message.msg_iov = parts;
        message.msg_iovlen = static_cast<size_t>(count);
        ssize_t n = sendmsg(fd, &message, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Sent::kSome;
        if (n <= 0) return Sent::kFailed;
        auto sent = static_cast<size_t>(n);
        pending_ -= sent;
        max_bytes -= sent;
        // With pieces of 100 and 50 bytes, 30 already sent and 90 taken now, the first goes (70
        // left) and the offset becomes 20.
        while (sent > 0) {
            size_t left = pieces_.front().bytes->size() - front_sent_;
            if (sent < left) {
                front_sent_ += sent;
                break;
            }
            sent -= left;
            pieces_.pop_front();
            front_sent_ = 0;
        }
    }
    return Sent::kAll;
}

void OutputQueue::Clear() {
    pieces_.clear();
    front_sent_ = 0;
    pending_ = 0;
}

}  // namespace server
