#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "platform/media/clip_decoder.h"
#include "platform/media/clip_module.h"
#include "platform/media/clip_window.h"
#include "platform/media/music_window.h"
#include "platform/sound/audio_device.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "recording_window.h"
#include "temp_dir.h"

namespace plat {
namespace {

const bool kSilent = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const std::string kMedia = std::string(QV_BUILD_DIR) + "/tests/media/";

// The clip decoder from where the game has it, unless a test says otherwise.
struct UseBuiltModule {
    UseBuiltModule() { SetClipModulePath(QV_CLIP_MODULE); }
    ~UseBuiltModule() { SetClipModulePath(QV_CLIP_MODULE); }
};

// The parent of a media window: keeps the mode reports it receives.
struct MediaTest : ::testing::Test {
    UseBuiltModule module;
    HeadlessSession session{{200, 200}};
    std::vector<std::string> noise;
    testing::RecordingWindow parent{"parent", &noise};
    std::vector<std::pair<WindowId, intptr_t>> reports;

    void SetUp() override {
        ASSERT_TRUE(kSilent);
        ASSERT_TRUE(parent.Create({nullptr, {0, 0, 200, 200}}));
        parent.on_message = [this](const Message& m) {
            if (m.code == kMediaNotifyMode) reports.push_back({static_cast<WindowId>(m.wparam), m.lparam});
        };
    }
};

TEST_F(MediaTest, ClipPlaysToItsEndAtItsOwnSizeAndReportsStopped) {
    ClipWindow clip;
    ASSERT_TRUE(clip.Open(parent, kMedia + "CLIP.AVI"));
    EXPECT_EQ(clip.NativeSize(), (Size{64, 48}));
    EXPECT_EQ(clip.GetRect(), (Rect{0, 0, 64, 48}));
    clip.Move(Rect::FromSize({71, 76}, clip.NativeSize()));
    clip.Show(true);
    ASSERT_TRUE(clip.Play());
    session.RunFor(200);
    EXPECT_TRUE(reports.empty());
    // A frame of the test picture is on show: several colours, not the empty black.
    Surface shown = clip.ReadPixels(clip.ClientRect());
    std::set<Pixel> colours;
    for (int y = 0; y < 48; y += 4)
        for (int x = 0; x < 64; x += 4) colours.insert(shown.Row(y)[x]);
    EXPECT_GT(colours.size(), 4u);

    session.RunFor(1000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::pair<WindowId, intptr_t>{clip.Handle(), kMediaModeStopped}));
    EXPECT_FALSE(clip.Playing());

    ASSERT_TRUE(clip.Play());  // again from the start
    session.RunFor(1000);
    EXPECT_EQ(reports.size(), 2u);
}

TEST_F(MediaTest, StopReportsStoppedOnceAndCloseReportsNothing) {
    ClipWindow clip;
    ASSERT_TRUE(clip.Open(parent, kMedia + "clip.avi"));
    ASSERT_TRUE(clip.Play());
    session.RunFor(100);
    clip.Stop();
    clip.Stop();
    session.RunFor(1000);
    EXPECT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, kMediaModeStopped);

    ASSERT_TRUE(clip.Play());  // resumes where it stopped
    session.RunFor(100);
    clip.Close();
    EXPECT_FALSE(clip.Alive());
    session.RunFor(1000);
    EXPECT_EQ(reports.size(), 1u);
}

TEST_F(MediaTest, ADamagedFrameIsSkippedAndTheClipStillEnds) {
    TempDir dir;
    std::string bytes = ReadWholeFile(kMedia + "clip.avi");
    size_t frame = 0;
    for (int i = 0; i < 3; ++i) frame = bytes.find("00dc", frame + 1);  // the third video chunk
    ASSERT_NE(frame, std::string::npos);
    for (size_t k = frame + 8; k < frame + 400 && k < bytes.size(); ++k) bytes[k] = static_cast<char>(k * 37);
    dir.Write("damaged.avi", bytes);
    ClipWindow clip;
    ASSERT_TRUE(clip.Open(parent, (dir / "damaged.avi").string()));
    ASSERT_TRUE(clip.Play());
    session.RunFor(2000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, kMediaModeStopped);
}

TEST_F(MediaTest, AClipThatCannotBeOpenedFailsWithoutAReport) {
    TempDir dir;
    dir.Write("garbage.avi", "RIFF\x10\0\0\0AVI LIST not really a clip");
    std::string clip_bytes = ReadWholeFile(kMedia + "clip.avi");
    dir.Write("headless.avi", clip_bytes.substr(0, 200));  // cut inside its header
    for (std::string file : {"missing.avi", "garbage.avi", "headless.avi"}) {
        ClipWindow clip;
        EXPECT_FALSE(clip.Open(parent, (dir / file).string())) << file;
        EXPECT_FALSE(clip.Alive()) << file;
        EXPECT_FALSE(clip.Play()) << file;
    }
    session.RunFor(500);
    EXPECT_TRUE(reports.empty());
}

// Larger clips are refused from their header, as pictures are; the bound
// itself still plays.
TEST_F(MediaTest, EachClipIsCheckedForWhatWouldStopItPlaying) {
    TempDir dir;
    dir.Write("garbage.avi", "RIFF\x10\0\0\0AVI LIST not really a clip");
    struct Case {
        std::string path;
        ClipFailure failure;
    } cases[] = {
        {kMedia + "clip.avi", ClipFailure::kNone},
        {kMedia + "widest.avi", ClipFailure::kNone},
        {kMedia + "huge.avi", ClipFailure::kTooLarge},
        {kMedia + "many_pixels.avi", ClipFailure::kTooLarge},
        {(dir / "garbage.avi").string(), ClipFailure::kUnreadable},
        {(dir / "missing.avi").string(), ClipFailure::kMissing},
        {dir.path().string(), ClipFailure::kMissing},  // a folder in the clip's place
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckClip(c.path), c.failure) << c.path;
        ClipWindow clip;
        EXPECT_EQ(clip.Open(parent, c.path), c.failure == ClipFailure::kNone) << c.path;
    }
    ClipWindow widest;
    ASSERT_TRUE(widest.Open(parent, kMedia + "widest.avi"));
    EXPECT_EQ(widest.NativeSize(), (Size{4096, 64}));
}

// A small file may hold hours of sound (silence compresses to nothing):
// only the first minutes are decoded, whatever the file says.
TEST_F(MediaTest, ASoundTrackIsDecodedOnlyUpToItsBound) {
    constexpr size_t kBytesPerSecond = AudioDevice::kFrequency * 4;  // 16-bit stereo
    const struct Case {
        std::string path;
        size_t bytes;
    } cases[] = {
        {kMedia + "long_sound.avi", static_cast<size_t>(kMaxClipSoundMs / 1000) * kBytesPerSecond},
        {kMedia + "clip.avi", kBytesPerSecond / 2},  // a short one whole
    };
    for (const Case& c : cases) {
        auto decoder = ClipDecoder::Open(c.path);
        ASSERT_NE(decoder, nullptr) << c.path;
        EXPECT_NEAR(static_cast<double>(decoder->Sound().size()), static_cast<double>(c.bytes), 0.01 * c.bytes)
            << c.path;
    }
}

// Without the decoder module (or with something else in its place) no clip
// opens and nothing is reported; with it back, clips play again.
TEST_F(MediaTest, WithoutTheDecoderModuleNoClipOpens) {
    TempDir dir;
    dir.Write("quorvel-clips.so", "not a library");
    for (const std::filesystem::path& module : {dir / "absent.so", dir / "quorvel-clips.so"}) {
        SetClipModulePath(module);
        EXPECT_EQ(CheckClip(kMedia + "clip.avi"), ClipFailure::kNoDecoder) << module;
        ClipWindow clip;
        EXPECT_FALSE(clip.Open(parent, kMedia + "clip.avi")) << module;
        EXPECT_FALSE(clip.Alive());
    }
    SetClipModulePath(QV_CLIP_MODULE);
    ClipWindow clip;
    ASSERT_TRUE(clip.Open(parent, kMedia + "clip.avi"));
    ASSERT_TRUE(clip.Play());
    session.RunFor(1000);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].second, kMediaModeStopped);
}

TEST_F(MediaTest, MusicReportsTheEndOfATrackThroughTheQueue) {
    MusicWindow music;
    ASSERT_TRUE(music.Create(parent));
    ASSERT_TRUE(music.Open(kMedia + "tone.mp3"));
    // The report comes from the audio thread; a modal loop waits for it.
    parent.on_message = [&](const Message& m) {
        if (m.code == kMediaNotifyMode) reports.push_back({static_cast<WindowId>(m.wparam), m.lparam});
        EndModal(parent, 0);
    };
    ASSERT_TRUE(music.Play());
    RunModal(parent);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], (std::pair<WindowId, intptr_t>{music.Handle(), kMediaModeStopped}));
}

}  // namespace
}  // namespace plat
