#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fifo_guard.h"
#include "platform/resources/pack_writer.h"
#include "platform/sound/audio_device.h"
#include "platform/sound/audio_output.h"
#include "platform/sound/music_player.h"
#include "platform/sound/sound_thread.h"
#include "platform/sound/warning_beep.h"
#include "temp_dir.h"

namespace {

using namespace std::chrono_literals;

// No test makes noise: SDL's silent driver still takes each sound's time.
const bool kSilent = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

// Records what it is asked to play. While `hold` is set, a sound lasts until
// the test releases it; otherwise each lasts a few milliseconds.
class RecordingOutput : public plat::AudioOutput {
public:
    void PlayWave(std::span<const uint8_t> wave) override {
        std::unique_lock lock(mutex_);
        std::string name(wave.begin(), wave.end());
        events_.push_back("begin " + name);
        changed_.notify_all();
        if (hold_)
            changed_.wait(lock, [&] { return released_ > 0 || interrupted_; });
        else
            changed_.wait_for(lock, 5ms, [&] { return interrupted_; });
        if (released_ > 0) --released_;
        events_.push_back("end " + name);
        changed_.notify_all();
    }
    void Interrupt() override {
        std::lock_guard lock(mutex_);
        interrupted_ = true;
        changed_.notify_all();
    }

    void Hold() { hold_ = true; }
    void Release() {
        std::lock_guard lock(mutex_);
        ++released_;
        changed_.notify_all();
    }
    // Waits (at most 10 s) until `count` events are recorded, then returns them.
    std::vector<std::string> WaitForEvents(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return events_.size() >= count; });
        return events_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> events_;
    bool hold_ = false;
    bool interrupted_ = false;
    int released_ = 0;
};

std::vector<uint8_t> Bytes(std::string_view s) { return {s.begin(), s.end()}; }

plat::ResourcePack Sounds() {
    return plat::ResourcePack::FromBytes(plat::WritePack({{"WAVE", 997, Bytes("white")},
                                                          {"WAVE", 998, Bytes("black")},
                                                          {"WAVE", 800, Bytes("remind")},
                                                          {"JPEG", 999, Bytes("not a sound")}}),
                                         "sounds");
}

TEST(SoundThread, PlaysQueuedSoundsInOrderOneAtATimeSkippingUnknownIds) {
    auto pack = Sounds();
    RecordingOutput output;
    plat::SoundThread thread(pack, output);
    // Posted at once after the start: none may be lost. 1500 and 999 have no
    // "WAVE"; 0x10320 names 800 by its low 16 bits.
    for (uint32_t id : {997u, 1500u, 998u, 999u, 0x10320u, 997u}) thread.Post(id);
    auto events = output.WaitForEvents(8);
    EXPECT_EQ(events, (std::vector<std::string>{"begin white", "end white", "begin black", "end black", "begin remind",
                                                "end remind", "begin white", "end white"}));
}

TEST(SoundThread, PostNeverWaitsForTheSoundPlaying) {
    auto pack = Sounds();
    RecordingOutput output;
    output.Hold();
    plat::SoundThread thread(pack, output);
    thread.Post(997);
    output.WaitForEvents(1);
    thread.Post(998);  // returns although "white" is still playing
    thread.Post(800);
    EXPECT_EQ(output.WaitForEvents(1), std::vector<std::string>{"begin white"});
    output.Release();
    output.Release();
    output.Release();
    EXPECT_EQ(output.WaitForEvents(6).back(), "end remind");
}

TEST(SoundThread, StopCutsTheSoundShortDropsTheQueueAndJoins) {
    auto pack = Sounds();
    RecordingOutput output;
    output.Hold();
    plat::SoundThread thread(pack, output);
    thread.Post(997);
    thread.Post(998);
    output.WaitForEvents(1);
    thread.Stop();  // returns only once the thread has ended
    thread.Post(800);
    EXPECT_EQ(output.WaitForEvents(2), (std::vector<std::string>{"begin white", "end white"}));
}

// A RIFF "WAVE" image of `ms` milliseconds of silence, 16-bit mono 22050 Hz.
std::vector<uint8_t> SilentWave(int ms) {
    const uint32_t data = 22050 * 2 * ms / 1000;
    std::string w;
    auto put = [&](uint32_t v, int n) {
        for (int k = 0; k < n; ++k) w += static_cast<char>(v >> (8 * k));
    };
    w += "RIFF", put(36 + data, 4), w += "WAVEfmt ", put(16, 4), put(1, 2), put(1, 2);
    put(22050, 4), put(22050 * 2, 4), put(2, 2), put(16, 2), w += "data", put(data, 4);
    w.resize(w.size() + data);
    return Bytes(w);
}

TEST(MixerOutput, PlaysAWaveToItsEndAndSkipsWhatItCannotDecode) {
    ASSERT_TRUE(kSilent);
    plat::MixerOutput output;
    auto start = std::chrono::steady_clock::now();
    output.PlayWave(SilentWave(100));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 90ms);
    output.PlayWave(Bytes("RIFF garbage"));  // returns, plays nothing
    output.Interrupt();
    start = std::chrono::steady_clock::now();
    output.PlayWave(SilentWave(2000));  // after an interrupt nothing plays
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
}

class ModeLog {
public:
    std::function<void(int)> Listener() {
        return [this](int mode) {
            std::lock_guard lock(mutex_);
            modes_.push_back(mode);
            changed_.notify_all();
        };
    }
    // Waits (at most 10 s) until `count` modes are reported, then returns them all.
    std::vector<int> WaitFor(size_t count) {
        std::unique_lock lock(mutex_);
        changed_.wait_for(lock, 10s, [&] { return modes_.size() >= count; });
        return modes_;
    }
    std::vector<int> Seen() {
        std::lock_guard lock(mutex_);
        return modes_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<int> modes_;
};

const std::string kTone = std::string(QV_BUILD_DIR) + "/tests/media/tone.mp3";

// Every player's reports come from the mixer's one hook, one call at a time;
// once another player's stop has been reported, any report still owed for
// what happened before it has come too.
void ReportAnotherPlayersStop() {
    ModeLog other_log;
    plat::MusicPlayer other(other_log.Listener());
    ASSERT_TRUE(other.Open(kTone) && other.Play());
    other.Stop();
    ASSERT_EQ(other_log.WaitFor(1), std::vector<int>{plat::kMediaModeStopped});
}

TEST(MusicPlayer, ReportsStoppedAtTheEndOfATrackAndWhenStopped) {
    ASSERT_TRUE(kSilent);
    ModeLog log;
    plat::MusicPlayer music(log.Listener());
    ASSERT_TRUE(music.Open(kTone));
    ASSERT_TRUE(music.Play());
    EXPECT_EQ(log.WaitFor(1), std::vector<int>{plat::kMediaModeStopped});
    EXPECT_FALSE(music.playing());

    ASSERT_TRUE(music.Play());  // the same track again, then stopped early
    music.Stop();
    EXPECT_EQ(log.WaitFor(2), (std::vector<int>{525, 525}));
    music.Stop();  // nothing plays: nothing to report
    ReportAnotherPlayersStop();
    EXPECT_EQ(log.Seen().size(), 2u);
}

TEST(MusicPlayer, ClosingOrFailingToOpenReportsNothing) {
    ASSERT_TRUE(kSilent);
    TempDir dir;
    dir.Write("bad.mp3", "this is not an mp3 file at all");
    ModeLog log;
    plat::MusicPlayer music(log.Listener());
    ASSERT_TRUE(music.Open(kTone));
    ASSERT_TRUE(music.Play());
    EXPECT_FALSE(music.Open((dir / "BAD.MP3").string()));  // closes the playing track silently
    EXPECT_FALSE(music.Open((dir / "missing.mp3").string()));
    EXPECT_FALSE(music.Play());
    ReportAnotherPlayersStop();
    EXPECT_TRUE(log.Seen().empty());
}

// Waits (at most 10 s) until the device is closed.
bool DeviceClosesSoon() {
    for (auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
        if (!plat::AudioDevice::IsOpen()) return true;
        std::this_thread::sleep_for(20ms);
    }
    return false;
}

// An open device is fed many times a second, silence included: it is open
// while something sounds and closes a moment after, whoever played.
TEST(AudioDevice, IsOpenOnlyWhileSomethingSounds) {
    ASSERT_TRUE(kSilent);
    plat::MixerOutput output;
    ModeLog log;
    plat::MusicPlayer music(log.Listener());
    struct Case {
        const char* name;
        std::function<void()> play;
    } cases[] = {
        {"a move sound", [&] { output.PlayWave(SilentWave(100)); }},
        {"the warning", [] { plat::PlayWarningBeep(); }},
        {"a track", [&] { ASSERT_TRUE(music.Open(kTone) && music.Play()); }},
        {"a track stopped",
         [&] {
             ASSERT_TRUE(music.Open(kTone) && music.Play());
             music.Stop();
         }},
        {"a track closed while playing",
         [&] {
             ASSERT_TRUE(music.Open(kTone) && music.Play());
             music.Close();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(DeviceClosesSoon());
        c.play();
        EXPECT_TRUE(plat::AudioDevice::IsOpen());
        EXPECT_TRUE(DeviceClosesSoon());
    }
}

// What stands in a track's place without being a file is refused at once:
// opening a FIFO that no one writes would block the game for good.
TEST(MusicPlayer, WhatIsNoRegularFileIsRefusedWithoutBlocking) {
    ASSERT_TRUE(kSilent);
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo.mp3").c_str(), 0600), 0);
    std::filesystem::create_directory(dir / "album.mp3");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.mp3");
    ModeLog log;
    plat::MusicPlayer music(log.Listener());
    for (const char* name : {"fifo.mp3", "album.mp3", "zero.mp3"}) {
        const std::filesystem::path path = dir / name;
        bool opened = true;
        EXPECT_TRUE(qvtest::ReturnsWithoutAWriter(path, [&] { opened = music.Open(path.string()); })) << name;
        EXPECT_FALSE(opened) << name;
    }
    // A link to a track is a track.
    std::filesystem::create_symlink(kTone, dir / "link.mp3");
    EXPECT_TRUE(music.Open((dir / "link.mp3").string()));
}

}  // namespace
