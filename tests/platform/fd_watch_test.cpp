/*
 * Drives descriptor watches through a pipe and checks when readiness turns into a message for the
 * watching window. A watch that has given its notification rests until that message is dispatched
 * or the handler rearms it, so some tests take a message and dispatch it as separate steps. The
 * last test leaves windows aside and checks that a thread's queue keeps its order and delivers a
 * quit to the waiting thread.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <thread>

#include "platform/ui/dispatch.h"
#include "platform/ui/fd_watch.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/thread_queue.h"
#include "recording_window.h"
#include "thread_asleep.h"

namespace plat {
namespace {

using testing::RecordingWindow;
using Log = std::vector<std::string>;

constexpr MessageCode kReadable = msg::kFirstUser + 7;

struct FdWatchTest : ::testing::Test {
    HeadlessSession session{{200, 200}};
    Log log;
    RecordingWindow window{"w", &log};
    int fds[2] = {-1, -1};

    void SetUp() override {
        ASSERT_TRUE(window.Create({nullptr, {0, 0, 50, 50}}));
        ASSERT_EQ(pipe(fds), 0);
        // Clears out whatever creating the window queued, so the first message a test takes comes
        // from its watch.
        session.RunUntilIdle();
        log.clear();
    }
    void TearDown() override {
        close(fds[0]);
        close(fds[1]);
    }
    void WriteByte() { ASSERT_EQ(write(fds[1], "x", 1), 1); }
    void ReadByte() {
        char c;
        ASSERT_EQ(read(fds[0], &c, 1), 1);
    }
};

TEST_F(FdWatchTest, DataWrittenByAnotherThreadWakesTheLoopAsANotification) {
    WatchFd(fds[0], kFdReadable, window.Handle(), kReadable);
    // The writer holds its byte back until this thread is asleep, so the data must wake a wait in
    // progress and is not simply found on entry.
    const pid_t waiter = gettid();
    bool waiter_blocked = false;
    std::jthread writer([&] {
        waiter_blocked = qvtest::WaitUntilAsleep(waiter);
        WriteByte();
    });
    Message m;
    const bool got = WaitNextMessage(m);
    // The join comes before waiter_blocked is read, because the writer sets it without a lock.
    writer.join();
    EXPECT_TRUE(waiter_blocked) << "the wait never blocked";
    ASSERT_TRUE(got);
    EXPECT_EQ(m.window, window.Handle());
    EXPECT_EQ(m.code, kReadable);
    EXPECT_EQ(static_cast<int>(m.wparam), fds[0]);
    EXPECT_EQ(m.lparam & kFdReadable, kFdReadable);
}

TEST_F(FdWatchTest, OneReadinessGivesOneNotificationUntilDispatched) {
    WatchFd(fds[0], kFdReadable, window.Handle(), kReadable);
    WriteByte();
    session.Clock().Advance(1);
    Message m;
    ASSERT_TRUE(TakeNextMessage(m));
    session.Clock().Advance(1);
    Message other;
    EXPECT_FALSE(TakeNextMessage(other));  // still readable, but resting
    Dispatch(m);                           // the handler did not read: it fires again
    session.Clock().Advance(1);
    ASSERT_TRUE(TakeNextMessage(other));
    EXPECT_EQ(other.code, kReadable);
}

TEST_F(FdWatchTest, ANestedLoopInsideTheHandlerSeesFurtherDataAfterRearm) {
    FdWatchId id = WatchFd(fds[0], kFdReadable, window.Handle(), kReadable);
    RecordingWindow box("box", &log);
    ASSERT_TRUE(box.Create({nullptr, {0, 0, 10, 10}, 0, "", 0}));
    int depth = 0;
    window.on_message = [&](const Message&) {
        ReadByte();
        // Rearming comes after the read: with the old byte still in the pipe, the watch would fire
        // again for data already announced.
        RearmFdWatch(id);
        // Only the first call opens the modal loop. The second byte is announced inside it, raises
        // depth to 2 and skips this branch; the timer then ends the loop at 500, well within the
        // 1000 the session runs.
        if (++depth == 1) {
            WriteByte();  // a second record arrives while the notice is open
            box.StartTimer(1, 500, [&](Window&, int) { EndModal(box, 0); });
            RunModal(box);
        }
    };
    WriteByte();
    session.RunFor(1000);
    EXPECT_EQ(depth, 2);
}

TEST_F(FdWatchTest, WatchEndsWithItsWindow) {
    WatchFd(fds[0], kFdReadable, window.Handle(), kReadable);
    window.Destroy();
    WriteByte();
    session.Clock().Advance(1);
    Message m;
    EXPECT_FALSE(TakeNextMessage(m));
}

TEST(ThreadQueueTest, PostsFromAnyThreadArriveInOrderAndGetWaits) {
    ThreadQueue queue;
    queue.Post(100, 7);  // before the thread runs: kept
    std::vector<uintptr_t> seen;
    std::thread worker([&] {
        for (;;) {
            ThreadMessage m = queue.Get();
            if (m.code == msg::kQuit) break;
            seen.push_back(m.wparam);
        }
    });
    queue.Post(100, 8);
    // The worker leaves its loop on the quit, so this has to come out behind 7 and 8 for both to
    // be seen.
    queue.RequestQuit(0);
    worker.join();
    EXPECT_EQ(seen, (std::vector<uintptr_t>{7, 8}));
    // The worker took the quit as well, so nothing is left to peek at or wait for.
    EXPECT_FALSE(queue.Peek());
    EXPECT_FALSE(queue.WaitFor(1));
}

}  // namespace
}  // namespace plat
