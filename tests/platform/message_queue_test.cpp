/*
 * Checks in what order a window's messages are delivered and which ones are dropped. A test queues
 * posts, clicks, invalidations or timers, pumps with RunUntilIdle, PumpOne or RunMainLoop, then
 * compares the shared log with the exact sequence expected. Two tests bring in a second thread:
 * one must wake a blocked wait, the other keeps posting while the session is torn down.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "one_window_test.h"
#include "platform/ui/dispatch.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "recording_window.h"
#include "thread_asleep.h"

namespace plat {
namespace {

using testing::RecordingWindow;
using Log = std::vector<std::string>;

// It appears in the log as "message1025", so the expected strings below depend on this value.
constexpr MessageCode kPing = msg::kFirstUser + 1;

using QueueTest = testing::OneWindowTest;

TEST_F(QueueTest, PostedBeforeInputBeforePaintBeforeTimers) {
    window.StartTimer(7, 10);
    // The timer falls due before anything else is queued, and the paint and the click come before
    // the posts. The log must still run posts, input, paint, timer, so the kind of message
    // decides, not its age.
    session.Clock().Advance(10);
    window.Invalidate(false);
    session.Click({5, 5});
    window.Post(kPing);
    window.Post(msg::kCommand, CommandParam(42));
    session.RunUntilIdle();
    EXPECT_EQ(log,
              (Log{"w:message1025", "w:command42", "w:move(5,5)", "w:down(5,5)", "w:up(5,5)", "w:paint", "w:timer7"}));
}

TEST_F(QueueTest, PostedMessagesAreFifoAndRunAfterTheCurrentHandler) {
    // Command 2 is already queued when command 1 posts 3, so 3 runs last. "end1" directly after
    // "command1" shows that posting does not run the new message inside the handler.
    window.on_command = [&](int id) {
        if (id == 1) {
            window.Post(msg::kCommand, CommandParam(3));
            window.Note("end1");
        }
        return true;
    };
    window.Post(msg::kCommand, CommandParam(1));
    window.Post(msg::kCommand, CommandParam(2));
    session.RunUntilIdle();
    EXPECT_EQ(log, (Log{"w:command1", "w:end1", "w:command2", "w:command3"}));
}

TEST_F(QueueTest, SendIsADirectCallAheadOfEverythingQueued) {
    window.Post(kPing);
    EXPECT_EQ(log, Log{});
    window.Send(msg::kCommand, CommandParam(9));
    EXPECT_EQ(log, Log{"w:command9"});
}

TEST_F(QueueTest, MessagesForADestroyedWindowAreDropped) {
    window.Post(kPing);
    window.Destroy();
    // Drops what was logged up to the destruction, so the check below sees only what the pump
    // delivers.
    log.clear();
    session.RunUntilIdle();
    EXPECT_EQ(log, Log{});
    EXPECT_EQ(SendTo(window.Handle(), kPing), 0);
}

TEST_F(QueueTest, QuitComesAfterPostedMessagesAndEndsTheMainLoop) {
    // Quit is requested before the ping is posted, yet the ping must still be delivered before the
    // loop returns 3.
    RequestQuit(3);
    window.Post(kPing);
    EXPECT_EQ(RunMainLoop(), 3);
    EXPECT_EQ(log, Log{"w:message1025"});
}

TEST_F(QueueTest, PumpTakesAtMostOneMessage) {
    window.Post(kPing);
    window.Post(kPing);
    EXPECT_TRUE(PumpOne());
    EXPECT_EQ(log.size(), 1u);
    EXPECT_TRUE(PumpOne());
    EXPECT_FALSE(PumpOne());
}

TEST_F(QueueTest, PostFromAnotherThreadWakesABlockingGet) {
    // Taken here because inside the lambda gettid would name the posting thread.
    const pid_t waiter = gettid();
    bool waiter_blocked = false;
    std::jthread poster([&] {
        waiter_blocked = qvtest::WaitUntilAsleep(waiter);
        PostTo(window.Handle(), kPing, 5);
    });
    Message m;
    const bool got = WaitNextMessage(m);
    // The join must come before waiter_blocked is read: it is a plain bool written by the other
    // thread.
    poster.join();
    EXPECT_TRUE(waiter_blocked) << "the wait never blocked";
    ASSERT_TRUE(got);
    EXPECT_EQ(m.code, kPing);
    EXPECT_EQ(m.wparam, 5u);
}

TEST_F(QueueTest, FilterLeavesOtherKindsQueued) {
    window.Invalidate(false);
    window.Post(kPing);
    session.Click({1, 1});
    Message m;
    ASSERT_TRUE(TakeNextMessage(m, kRetrievePaint));
    EXPECT_EQ(m.code, msg::kPaint);
    Dispatch(m);
    EXPECT_FALSE(TakeNextMessage(m, kRetrievePaint));
    session.RunUntilIdle();
    EXPECT_EQ(log, (Log{"w:paint", "w:message1025", "w:move(1,1)", "w:down(1,1)", "w:up(1,1)"}));
}

// A thread that keeps posting while the window system stops is refused
// once it has stopped and never reaches the state being taken down.
TEST(QueueLifetime, PostingFromAnotherThreadWhileTheSystemStops) {
    for (int round = 0; round < 200; ++round) {
        auto session = std::make_unique<HeadlessSession>();
        std::atomic<bool> posted{false};
        std::thread poster([&posted] {
            while (PostToThread(kPing)) posted = true;
        });
        while (!posted) std::this_thread::yield();
        // At least one post has been accepted by now, so the poster is in its loop when the
        // session goes. The poster ends only when a post is refused, so join would hang if that
        // never happened.
        session.reset();
        poster.join();
        EXPECT_FALSE(PostToThread(kPing));
    }
}

}  // namespace
}  // namespace plat
