#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "app/chess_app.h"
#include "app/game_name.h"
#include "app_fixture.h"
#include "platform/resources/pack_writer.h"
#include "platform/settings_path.h"
#include "platform/ui/message_box_window.h"
#include "temp_config_home.h"
#include "temp_dir.h"

namespace app {
namespace {

TEST(OldWindows, FlagByVersion) {
    struct Case {
        int major, minor, flag;
    } cases[] = {{4, 10, 1}, {4, 0, 1}, {4, 90, 0}, {4, 50, 0}, {5, 0, 0}, {6, 1, 0}, {3, 95, 1}};
    for (const Case& c : cases) EXPECT_EQ(OldWindowsFlag(c.major, c.minor), c.flag) << c.major << "." << c.minor;
}

// Start-up runs its steps in order and stops at the first that fails, before
// any window exists when the sockets cannot start.
TEST(StartUp, StepsInOrderAndFailures) {
    struct Case {
        const char* name;
        bool sockets;
        bool window;
        int result;
        std::vector<std::string> steps;
        std::vector<std::string> boxes;
    } cases[] = {
        {"all well", true, true, 1, {"settings", "sound", "sockets", "document", "splash"}, {}},
        {"no sockets", false, true, 0, {"settings", "sound", "sockets"}, {"Windows sockets initialization failed."}},
        {"no main window", true, false, 0, {"settings", "sound", "sockets", "document"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::HeadlessSession session;
        plat::Window frame;
        std::vector<std::string> steps, boxes;
        CChessApp::Services s;
        s.open_settings = [&](plat::SettingsStore&) {
            steps.push_back("settings");
            return 0;
        };
        s.start_sound = [&]() -> std::unique_ptr<plat::SoundThread> {
            steps.push_back("sound");
            return nullptr;
        };
        s.init_sockets = [&]() {
            steps.push_back("sockets");
            return c.sockets;
        };
        s.open_document = [&]() -> plat::Window* {
            steps.push_back("document");
            if (!c.window) return nullptr;
            frame.Create({nullptr, {0, 0, 100, 100}, 0, "Chess", 0});
            return &frame;
        };
        s.show_splash = [&](plat::Window& main) {
            EXPECT_TRUE(main.IsVisible());
            steps.push_back("splash");
        };
        s.message_box = [&](const std::string& text) { boxes.push_back(text); };
        CChessApp application(s);
        EXPECT_EQ(application.InitInstance(), c.result);
        EXPECT_EQ(steps, c.steps);
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(application.old_windows(), 0);
        EXPECT_EQ(application.main_window() != nullptr, c.result == 1);
        application.PostSound(997);  // without a sound thread: nothing
    }
}

// A game that cannot be set up ends the program with a failure and says why,
// instead of leaving as if the player had quit.
TEST(StartUp, AFirstGameThatCannotBeMadeEndsWithAFailureStatus) {
    plat::HeadlessSession session;
    CChessApp::Services s;
    s.open_document = []() -> plat::Window* { return nullptr; };
    CChessApp application(s);
    testing::internal::CaptureStderr();
    EXPECT_EQ(application.Run(), CChessApp::kStartFailed);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(CChessApp::kNoFirstGame), std::string::npos);
}

// The engine's and the toolkit's boxes, shown without a caption, carry the
// game's name from the start.
TEST(StartUp, BoxesWithoutACaptionCarryTheGamesName) {
    plat::HeadlessSession session;
    CChessApp application(CChessApp::Services{});  // start-up ends early: no first game
    testing::internal::CaptureStderr();
    application.InitInstance();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(plat::MessageBoxWindow("Too many clocks or timers!", "", plat::MessageBoxButtons::Ok).Caption(),
              kGameName);
    plat::SetDefaultCaption("");
}

// A settings file found damaged at start-up is set aside and the game starts
// without it; the player is told in a box over the game's window, which
// names where the damaged file was kept. A sound file or a first run shows
// nothing.
TEST(StartUp, ADamagedSettingsFileIsToldToThePlayerOverTheGame) {
    const std::string garbage = "\x01\x02 not the settings of any game";
    struct Case {
        const char* name;
        bool write_file;
        std::string bytes;
        int corrupt_names_taken;
        const char* box_says;  // null: no box
    } cases[] = {
        {"first run", false, "", 0, nullptr},
        {"sound file", true, "", 0, nullptr},
        {"damaged", true, garbage, 0, "is kept as \""},
        {"damaged, no name left to keep it under", true, garbage, 100, "could not be put aside"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qvtest::TempConfigHome home;
        const std::filesystem::path file = plat::SettingsPathForKey(CChessApp::kSettingsKey);
        if (c.write_file) {
            plat::SettingsStore sound;  // a file the game wrote itself
            ASSERT_EQ(sound.Open(CChessApp::kSettingsKey), 0);
            ASSERT_EQ(sound.WriteInt("positioncentr", 1), 0);
        }
        if (!c.bytes.empty()) std::ofstream(file, std::ios::binary | std::ios::trunc) << c.bytes;
        for (int i = 0; i < c.corrupt_names_taken; ++i)
            std::ofstream(file.string() + ".corrupt" + (i == 0 ? "" : "." + std::to_string(i))) << "older";

        plat::HeadlessSession session;
        plat::Window frame;
        std::vector<std::string> boxes;
        CChessApp::Services s;
        s.open_settings = [](plat::SettingsStore& settings) { return settings.Open(CChessApp::kSettingsKey); };
        s.open_document = [&]() -> plat::Window* {
            frame.Create({nullptr, {0, 0, 100, 100}, 0, "Chess", 0});
            return &frame;
        };
        s.message_box = [&](const std::string& text) {
            EXPECT_TRUE(frame.IsVisible());
            boxes.push_back(text);
        };
        CChessApp application(s);
        testing::internal::CaptureStderr();
        ASSERT_EQ(application.InitInstance(), 1);
        testing::internal::GetCapturedStderr();

        if (!c.box_says) {
            EXPECT_EQ(boxes, std::vector<std::string>{});
            EXPECT_EQ(application.settings().ReadInt("positioncentr", 0), c.write_file ? 1 : 0);
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_NE(boxes[0].find("could not be read"), std::string::npos) << boxes[0];
        EXPECT_NE(boxes[0].find(c.box_says), std::string::npos) << boxes[0];
        EXPECT_EQ(application.settings().ReadInt("positioncentr", 0), 0);
        if (c.corrupt_names_taken == 0) {
            const std::string kept = file.string() + ".corrupt";
            EXPECT_NE(boxes[0].find("\"" + kept + "\""), std::string::npos) << boxes[0];
            EXPECT_EQ(ReadWholeFile(kept), garbage);
        }
    }
}

// Blocks each sound until told or interrupted, and records what played.
class HeldOutput : public plat::AudioOutput {
public:
    void PlayWave(std::span<const uint8_t> wave) override {
        std::unique_lock lock(mutex_);
        played.push_back(wave.size());
        started_.notify_all();
        cv_.wait(lock, [this] { return interrupted_ || release_; });
        release_ = false;
    }
    void Interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        cv_.notify_all();
    }
    bool WaitStarted(size_t n) {
        std::unique_lock lock(mutex_);
        return started_.wait_for(lock, std::chrono::seconds(5), [&] { return played.size() >= n; });
    }
    bool interrupted() {
        std::lock_guard lock(mutex_);
        return interrupted_;
    }

    std::vector<size_t> played;

private:
    std::mutex mutex_;
    std::condition_variable cv_, started_;
    bool interrupted_ = false;
    bool release_ = false;
};

// At exit the sound being played is cut short and the thread joined: exit
// does not wait for the queue, and nothing plays afterwards.
TEST(StartUp, ExitCutsTheSoundShortAndJoinsTheThread) {
    const std::vector<uint8_t> wave(44, 1);
    const plat::ResourcePack pack =
        plat::ResourcePack::FromBytes(plat::WritePack({{"WAVE", 997, wave}, {"WAVE", 998, wave}}), "sounds");
    HeldOutput output;
    CChessApp::Services s;
    s.start_sound = [&]() { return std::make_unique<plat::SoundThread>(pack, output); };
    s.open_document = []() -> plat::Window* { return nullptr; };
    CChessApp application(s);
    application.InitInstance();
    application.PostSound(997);
    application.PostSound(998);
    ASSERT_TRUE(output.WaitStarted(1));
    const auto before = std::chrono::steady_clock::now();
    application.ExitInstance();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_TRUE(output.interrupted());
    EXPECT_EQ(output.played.size(), 1u);
    application.PostSound(997);  // after exit: nothing, and no crash
}

// More than n and at most n + 1 seconds, whatever the start within a second,
// and nothing painted meanwhile.
TEST(StartUp, WaitSecondsByTheCalendarClock) {
    plat::HeadlessSession session;
    for (int64_t into_second : {0, 1, 500, 999}) {
        session.Clock().AdvanceTo((session.Now() / 1000 + 1) * 1000 + into_second);
        const int presents = session.Backend().PresentCount();
        const int64_t start = session.Now();
        CChessApp::WaitSeconds(1);
        const int64_t waited = session.Now() - start;
        EXPECT_GT(waited, 1000) << into_second;
        EXPECT_LE(waited, 2000) << into_second;
        EXPECT_EQ(session.Backend().PresentCount(), presents);
    }
}

}  // namespace
}  // namespace app
