// The output queue under a cap on what one call may send: the loop spreads
// a big burst over its rounds this way, and no byte may be lost, repeated
// or reordered by the cut, wherever it falls (inside a shared piece, inside
// a client's own bytes, on a piece's edge).
#include "server/output_queue.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>

namespace {

using server::OutputQueue;

class SocketPair {
public:
    SocketPair() { EXPECT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds_), 0); }
    ~SocketPair() {
        close(fds_[0]);
        close(fds_[1]);
    }
    int Sender() const { return fds_[0]; }
    std::string ReadAvailable() const {
        std::string got;
        char buf[4096];
        ssize_t n;
        while ((n = recv(fds_[1], buf, sizeof buf, MSG_DONTWAIT)) > 0) got.append(buf, static_cast<size_t>(n));
        return got;
    }

private:
    int fds_[2] = {-1, -1};
};

TEST(OutputQueue, CappedSendsDeliverEveryByteOnceAndInOrder) {
    for (size_t cap : {1, 3, 7, 10, 64, 1000}) {
        SocketPair pair;
        OutputQueue queue;
        auto shared = std::make_shared<const std::string>("SHARED-LINE-");
        queue.PushCopy("own1-", 0);
        queue.Push(shared, 0);
        queue.PushCopy("own2-", 0);
        queue.PushCopy("own3-", 0);  // joins own2
        queue.Push(shared, 0);
        const std::string expected = "own1-SHARED-LINE-own2-own3-SHARED-LINE-";
        std::string got;
        for (int call = 0; queue.Pending() > 0 && call < 1000; ++call) {
            size_t before = queue.Pending();
            OutputQueue::Sent sent = queue.SendTo(pair.Sender(), cap);
            ASSERT_NE(sent, OutputQueue::Sent::kFailed) << "cap " << cap;
            EXPECT_EQ(before - queue.Pending(), std::min(cap, before)) << "cap " << cap;
            EXPECT_EQ(sent == OutputQueue::Sent::kAll, queue.Pending() == 0) << "cap " << cap;
            got += pair.ReadAvailable();
        }
        EXPECT_EQ(got, expected) << "cap " << cap;
        EXPECT_EQ(*shared, "SHARED-LINE-");  // the other queues' copy is untouched
    }
}

TEST(OutputQueue, NothingIsSentWithoutAllowance) {
    SocketPair pair;
    OutputQueue queue;
    queue.PushCopy("waiting", 0);
    EXPECT_EQ(queue.SendTo(pair.Sender(), 0), OutputQueue::Sent::kSome);
    EXPECT_EQ(queue.Pending(), 7u);
    EXPECT_EQ(pair.ReadAvailable(), "");
    EXPECT_EQ(queue.SendTo(pair.Sender()), OutputQueue::Sent::kAll);
    EXPECT_EQ(pair.ReadAvailable(), "waiting");
}

}  // namespace
