#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/headless.h"
#include "recording_window.h"

namespace plat::testing {

// A headless session with one recording top-level window "w", settled and
// with an empty log, for tests of the queue and its timers.
struct OneWindowTest : ::testing::Test {
    HeadlessSession session{{400, 300}};
    std::vector<std::string> log;
    RecordingWindow window{"w", &log};

    void SetUp() override {
        ASSERT_TRUE(window.Create({nullptr, {0, 0, 100, 100}}));
        session.RunUntilIdle();
        log.clear();
    }
};

}  // namespace plat::testing
