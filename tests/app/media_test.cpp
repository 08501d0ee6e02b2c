#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <thread>

#include "app/dialogs/avi_clip_dialog.h"
#include "app/dialogs/history_dialog.h"
#include "app/document/chess.h"
#include "app/face/clock.h"
#include "app/face/main_frame.h"
#include "app_fixture.h"
#include "fifo_guard.h"
#include "platform/files/current_directory.h"
#include "platform/media/clip_module.h"
#include "platform/random.h"
#include "platform/sound/audio_device.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_system.h"
#include "temp_dir.h"

namespace app {
namespace {

namespace fs = std::filesystem;
using plat::Point;
using plat::Rect;
using namespace std::chrono_literals;

const bool kSilent = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
const fs::path kMedia = fs::path(QV_BUILD_DIR) / "tests/media";
constexpr const char* kGarbage = "not a sound, not a picture, not a clip";

class RecordingFrame : public CMainFrame {
public:
    using CMainFrame::CMainFrame;
    void ShowMessage(std::string_view text) override { notices.emplace_back(text); }
    std::vector<std::string> notices;
    int stops_reported = 0;

protected:
    intptr_t OnMessage(const plat::Message& m) override {
        if (m.code == plat::kMediaNotifyMode && m.lparam == plat::kMediaModeStopped) ++stops_reported;
        return CMainFrame::OnMessage(m);
    }
};

// The main frame over a game folder of the test's own (the current
// directory): music, clips, help page and splash as files in it.
class MediaTest : public ::testing::Test {
protected:
    MediaTest() {
        plat::SetClipModulePath(QV_CLIP_MODULE);
        fs::create_directories(game_dir_);
        plat::SetCurrentDirectory(game_dir_.string());
    }

    void SetUp() override { ASSERT_TRUE(kSilent); }

    // Music from "MUSIC\guitar\" (the folder on disk is "Music/Guitar").
    void StartFrame(bool music_on) {
        document.GetOptions().SetFlag(engine::Preference::Mp3Music, music_on);
        document.GetOptions().SetMusicFolder("MUSIC\\guitar\\");
        frame = std::make_unique<RecordingFrame>(
            settings.store, document, [this](plat::Window& f, std::string_view, Point origin) -> plat::ViewWindow* {
                return test::StandInView::Make(f, Rect::FromSize(Point{148, 11} + origin, {20, 20}), &document);
            });
        ASSERT_TRUE(frame->CreateFrame(plat::DesktopSize()));
        frame->clock_view()->StopTicking();
    }
    fs::path Write(const fs::path& rel, std::string_view bytes) { return dir_.Write(rel, bytes); }
    void CopyMedia(const char* name, const fs::path& rel) { Write(rel, ReadWholeFile(kMedia / name)); }

    // Runs the loop in real time while the audio thread reports, until
    // `done` holds; false at the deadline, which a busy machine never meets.
    bool PlayUntil(const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            session.RunUntilIdle();
            std::this_thread::sleep_for(5ms);
        }
        session.RunUntilIdle();
        return true;
    }
    // Between one track's end and the next start the music is briefly silent.
    bool MusicComesBack() {
        for (int i = 0; i < 100; ++i) {
            session.RunUntilIdle();
            if (frame->music_window()->Playing()) return true;
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    TempDir dir_;
    const fs::path game_dir_ = dir_ / "my games";  // a blank in the path
    plat::CurrentDirectoryGuard keep_directory_;
    plat::HeadlessSession session{{1024, 768}};
    test::OverlayResources resources;
    test::TestSettings settings;
    Chess document{settings.store};
    std::unique_ptr<RecordingFrame> frame;
};

// Two names that differ only in case are two files on this disk: the music
// opens the one it found, not an upper-cased spelling of it (here a broken
// file beside each good one).
TEST_F(MediaTest, TracksFollowOneAnotherFromTheFolderTreeAsFound) {
    CopyMedia("tone.mp3", "my games/Music/Guitar/Song.mp3");
    Write("my games/Music/Guitar/SONG.MP3", kGarbage);
    CopyMedia("tone.mp3", "my games/Music/Guitar/Slow/tone.Mp3");
    Write("my games/Music/Guitar/Slow/TONE.MP3", kGarbage);
    Write("my games/Music/Guitar/notes.txt", "not music");
    plat::SeedRandom(7);
    StartFrame(true);
    ASSERT_NE(frame->music_window(), nullptr);
    EXPECT_TRUE(frame->music_window()->Playing());
    EXPECT_GE(frame->music_files().GetCount(), 2);
    for (const char* stored : {"MUSIC\\guitar\\Song.mp3", "MUSIC\\guitar\\Slow\\tone.Mp3"}) {
        bool listed = false;
        for (const auto& item : frame->music_files().items) listed |= item->found_path == stored;
        EXPECT_TRUE(listed) << stored;
    }
    // Each track lasts 0.3 s: some end, and the music goes on.
    EXPECT_TRUE(PlayUntil([&] { return frame->stops_reported >= 2; }));
    EXPECT_TRUE(MusicComesBack());
}

TEST_F(MediaTest, MusicOffPlaysNothingAndAStopDoesNotRestartIt) {
    CopyMedia("tone.mp3", "my games/Music/Guitar/Song.mp3");
    StartFrame(false);
    ASSERT_NE(frame->music_window(), nullptr);
    EXPECT_EQ(frame->music_files().GetCount(), 1);
    EXPECT_FALSE(frame->music_window()->Playing());

    // Turned on: the folder is scanned again and a track plays.
    CopyMedia("tone.mp3", "my games/Music/Guitar/Second.mp3");
    document.GetOptions().SetFlag(engine::Preference::Mp3Music, 1);
    frame->ReloadMusic("MUSIC\\guitar\\");
    EXPECT_EQ(frame->music_files().GetCount(), 2);
    EXPECT_TRUE(frame->music_window()->Playing());

    // Turned off and stopped: the stop is reported, and nothing follows.
    document.GetOptions().SetFlag(engine::Preference::Mp3Music, 0);
    frame->StopMusic();
    // A track that followed would start as the stop is handled.
    EXPECT_TRUE(PlayUntil([&] { return frame->stops_reported >= 1; }));
    EXPECT_EQ(frame->stops_reported, 1);
    EXPECT_FALSE(frame->music_window()->Playing());
}

// Broken files are dropped as they fail, a few per track asked for, so a
// folder of nothing else neither plays nor loops.
TEST_F(MediaTest, AFolderOfBrokenFilesGivesUpAtOnce) {
    const std::string tone = ReadWholeFile(kMedia / "tone.mp3");
    for (int i = 0; i < 12; ++i) Write("my games/Music/Guitar/bad" + std::to_string(i) + ".mp3", kGarbage);
    Write("my games/Music/Guitar/cut.mp3", tone.substr(0, 40));  // cut inside its first frame
    Write("my games/Music/Guitar/empty.mp3", "");
    StartFrame(true);
    // Eight files gone means eight failures and no track started, so the audio
    // thread owes no report: after what the failures queued, still eight.
    session.RunUntilIdle();
    EXPECT_FALSE(frame->music_window()->Playing());
    EXPECT_EQ(frame->music_files().GetCount(), 14 - 8);
    // A folder that does not exist: no music and no notice.
    frame->ReloadMusic("NO\\SUCH\\");
    EXPECT_EQ(frame->music_files().GetCount(), 0);
    EXPECT_TRUE(frame->notices.empty());
}

// Things in the music folder that only look like tracks: a FIFO no one
// writes (opening it would block the game before its first frame), a link
// to a device, a folder. The game starts, drops them, and plays a track
// put there later.
TEST_F(MediaTest, StandInsForTracksNeitherFreezeTheStartNorPlay) {
    fs::create_directories(game_dir_ / "Music/Guitar/album.mp3");
    const fs::path fifo = game_dir_ / "Music/Guitar/fifo.mp3";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", game_dir_ / "Music/Guitar/zero.mp3");
    qvtest::FifoRelease release(fifo);
    StartFrame(true);
    EXPECT_FALSE(release.released()) << "the start waited on the FIFO";
    EXPECT_FALSE(frame->music_window()->Playing());
    EXPECT_EQ(frame->music_files().GetCount(), 0);

    CopyMedia("tone.mp3", "my games/Music/Guitar/Song.mp3");
    frame->ReloadMusic("MUSIC\\guitar\\");
    EXPECT_TRUE(MusicComesBack());
    EXPECT_FALSE(release.released());
}

// A window whose timer acts once while a modal loop runs on virtual time.
class Later : public plat::Window {
public:
    explicit Later(std::function<void()> act) : act_(std::move(act)) { Create({nullptr, Rect{}, 0, "later", 0}); }
    void After(int ms) {
        StartTimer(1, ms, [this](plat::Window&, int) {
            StopTimer(1);
            act_();
        });
    }

private:
    std::function<void()> act_;
};

TEST_F(MediaTest, AClipPlaysCentredInItsDialogUntilItEnds) {
    CopyMedia("clip.avi", "my games/rules.avi");
    StartFrame(false);
    bool seen = false;
    Later look([&] {
        plat::Window* dialog = plat::TopLevelWindows().back();
        ASSERT_NE(dialog, frame.get());
        plat::Window* clip = dialog->FindChild(CAviClipDlg::kClipId);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(clip->IsShown());
        const plat::Size client = dialog->ClientRect().GetSize();
        EXPECT_EQ(clip->GetRect(), Rect::FromSize(CAviClipDlg::ClipPosition(client, {64, 48}), {64, 48}));
        EXPECT_EQ(dialog->GetRect().TopLeft(), frame->origin());
        fs::create_directories(QV_BUILD_DIR "/gallery");
        EXPECT_TRUE(session.SaveScreenshot(QV_BUILD_DIR "/gallery/clip_dialog.png"));
        seen = true;
    });
    look.After(200);
    const int64_t start = session.Now();
    frame->RouteCommand(2056, 0, plat::kNoWindow);  // RULES_HELP: returns when the clip has ended
    EXPECT_TRUE(seen);
    EXPECT_GE(session.Now() - start, 400);  // the last of its five frames
    EXPECT_TRUE(frame->notices.empty());
    EXPECT_EQ(plat::TopLevelWindows().back(), &look);
}

// A clip whose sound ends well before its pictures (or a machine slow enough
// to look so): the audio device closes in between, and the clip's end must
// not touch the closed mixer.
TEST_F(MediaTest, AClipOutlastingItsSoundEndsAfterTheAudioDeviceHasClosed) {
    CopyMedia("clip.avi", "my games/rules.avi");
    StartFrame(false);
    bool closed = false;
    Later wait_for_close([&] {
        const auto end = std::chrono::steady_clock::now() + 20s;
        while (plat::AudioDevice::IsOpen() && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(10ms);
        closed = !plat::AudioDevice::IsOpen();
    });
    wait_for_close.After(100);
    frame->RouteCommand(2056, 0, plat::kNoWindow);  // RULES_HELP
    EXPECT_TRUE(closed) << "the audio device stayed open";
    EXPECT_TRUE(frame->notices.empty());
    EXPECT_EQ(plat::TopLevelWindows().back(), &wait_for_close);
}

TEST_F(MediaTest, ClipDialogEndsByItsButtonOrWhenTheClipFails) {
    StartFrame(false);
    CopyMedia("clip.avi", "my games/creds.avi");
    Write("my games/broken.avi", kGarbage);
    EXPECT_EQ(CAviClipDlg::ClipPosition({800, 600}, {320, 240}), (Point{243, 180}));

    struct Case {
        const char* file;
        bool has_clip;
        std::function<void(CAviClipDlg&)> act;
        int result;
    } cases[] = {
        {"creds.avi", true,
         [&](CAviClipDlg& d) {
             session.Click(d.FindChild(2000)->ClientToDesktop({5, 5}));
         },
         tk::IDOK},
        {"creds.avi", true,
         [](CAviClipDlg& d) { d.Post(plat::kMediaNotifyMode, d.clip_window()->Handle(), plat::kMediaModeNotReady); },
         tk::IDCANCEL},
        // Cannot be opened: the face and its button only.
        {"broken.avi", false,
         [&](CAviClipDlg& d) {
             session.Click(d.FindChild(2000)->ClientToDesktop({5, 5}));
         },
         tk::IDOK},
    };
    for (const Case& c : cases) {
        CAviClipDlg dialog(c.file, frame->origin(), frame.get());
        bool acted = false;
        Later act([&] {
            EXPECT_EQ(dialog.clip_window() != nullptr, c.has_clip) << c.file;
            acted = true;
            c.act(dialog);
        });
        act.After(100);
        EXPECT_EQ(dialog.DoModal(), c.result) << c.file;
        EXPECT_TRUE(acted);
        // Nothing plays on once the dialog has ended.
        EXPECT_FALSE(dialog.clip_window() && (dialog.clip_window()->Playing() || dialog.clip_window()->Alive()));
    }
}

TEST_F(MediaTest, HistoryCommandShowsTheGameAtTheFaceOrigin) {
    StartFrame(false);
    document.SetGameMode(kTwoPlayers);
    for (const auto& [from, to] : {std::pair{"e2", "e4"}, {"e7", "e5"}, {"g1", "f3"}}) {
        document.SetCurrentMove(engine::UndoableMove(document.GetBoard(), engine::SquareFromText(from),
                                                     engine::SquareFromText(to), engine::kNoPromotion));
        document.Perform(cmd::kUserMove);
    }
    bool seen = false;
    Later look([&] {
        auto* dialog = dynamic_cast<CHistoryDlg*>(plat::TopLevelWindows().back());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->GetRect().TopLeft(), (frame->origin() + Point{280, 150}));
        EXPECT_EQ(dialog->list.rows, (std::vector<std::string>{"1. e4      e5", "2. Nf3      "}));
        seen = true;
        session.PressKey(plat::Key::Escape, 0, 27);
    });
    look.After(100);
    frame->RouteCommand(2006, 0, plat::kNoWindow);
    EXPECT_TRUE(seen);
    EXPECT_EQ(plat::TopLevelWindows().back(), &look);
}

// A stand-in for the desktop's opener that writes each argument it gets on
// a line of its own.
constexpr const char* kRecorder =
    "#!/bin/sh\n"
    "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$QV_ARGS_OUT.tmp\"\n"
    "/bin/mv \"$QV_ARGS_OUT.tmp\" \"$QV_ARGS_OUT\"\n";

// A clip the game cannot play at all counts as missing: the help page opens
// instead of a clip dialog.
TEST_F(MediaTest, WithoutAPlayableClipTheHelpPageOpensElseANotice) {
    StartFrame(false);
    chmod(Write("bin/xdg-open", kRecorder).c_str(), 0755);
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir_ / "bin").c_str(), 1);
    setenv("QV_ARGS_OUT", (dir_ / "args.txt").c_str(), 1);
    Write("my games/help/help.html", "<html></html>");
    CopyMedia("huge.avi", "my games/rules.avi");
    CopyMedia("clip.avi", "my games/creds.avi");
    struct Case {
        const char* name;
        int command;
        fs::path module;
    } cases[] = {
        {"face.avi is not there", 2057, QV_CLIP_MODULE},
        {"rules.avi is too large", 2056, QV_CLIP_MODULE},
        {"creds.avi without the decoder", 2044, dir_ / "absent.so"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::SetClipModulePath(c.module);
        fs::remove(dir_ / "args.txt");
        // A clip dialog, shown by mistake, is ended rather than waited for.
        bool dialog_shown = false;
        Later guard([&] {
            for (plat::Window* top : plat::TopLevelWindows())
                if (auto* dialog = dynamic_cast<CAviClipDlg*>(top)) {
                    dialog_shown = true;
                    plat::EndModal(*dialog, 0);
                }
        });
        guard.After(1000);
        frame->RouteCommand(c.command, 0, plat::kNoWindow);
        for (int i = 0; i < 500 && !fs::exists(dir_ / "args.txt"); ++i) std::this_thread::sleep_for(10ms);
        EXPECT_EQ(ReadWholeFile(dir_ / "args.txt"), (game_dir_ / "help/help.html").string() + "\n");
        EXPECT_TRUE(frame->notices.empty());
        EXPECT_FALSE(dialog_shown);
    }
    plat::SetClipModulePath(QV_CLIP_MODULE);

    fs::remove_all(game_dir_ / "help");
    frame->RouteCommand(2057, 0, plat::kNoWindow);
    EXPECT_EQ(frame->notices, std::vector<std::string>{"see   help.html   for details"});
    setenv("PATH", old_path.c_str(), 1);
    unsetenv("QV_ARGS_OUT");
}

// The player who asks for the rules on a desktop with nothing to show a web
// page is told so, whether the opener is missing or finds no program.
TEST_F(MediaTest, AHelpPageNoProgramCanShowIsSaidSo) {
    struct Case {
        const char* name;
        const char* opener;  // null: no opener on the path at all
    };
    const Case cases[] = {
        {"no opener", nullptr},
        {"opener finds no program", "#!/bin/sh\nexit 3\n"},
    };
    StartFrame(false);
    Write("my games/help/help.html", "<html></html>");
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_ / "bin");
        fs::create_directories(dir_ / "bin");
        if (c.opener) chmod(Write("bin/xdg-open", c.opener).c_str(), 0755);
        setenv("PATH", (dir_ / "bin").c_str(), 1);
        frame->notices.clear();
        frame->RouteCommand(2044, 0, plat::kNoWindow);  // "rules.avi" is not there
        for (int i = 0; i < 500 && frame->notices.empty(); ++i) {
            session.RunUntilIdle();
            std::this_thread::sleep_for(10ms);
        }
        EXPECT_EQ(frame->notices, std::vector<std::string>{"no program here shows help.html"});
    }
    setenv("PATH", old_path.c_str(), 1);
}

TEST_F(MediaTest, TheSplashShowsForThreeSecondsWhenItsPictureLoads) {
    struct Place {
        Rect face;
        plat::Size picture;
        Point at;
    } places[] = {
        {{0, 0, 800, 600}, {400, 300}, {200, 150}},
        {{112, 84, 912, 684}, {400, 300}, {312, 234}},
        {{0, 0, 800, 600}, {801, 600}, {0, 0}},  // integer halves, rounding towards zero
    };
    for (const Place& p : places) EXPECT_EQ(CMainFrame::SplashPosition(p.face, p.picture), p.at);

    StartFrame(false);
    struct Case {
        const char* bytes_from;  // a file of the source tree, or null for the garbage text
        bool shown;
    } cases[] = {{nullptr, false}, {"resources/files/logo.jpg", true}};
    EXPECT_FALSE(fs::exists(game_dir_ / "logo.jpg"));
    int64_t start = session.Now();
    frame->ShowSplash();
    EXPECT_EQ(session.Now(), start);
    for (const Case& c : cases) {
        Write("my games/logo.jpg",
              c.bytes_from ? ReadWholeFile(fs::path(QV_SOURCE_DIR) / c.bytes_from) : std::string(kGarbage));
        start = session.Now();
        frame->ShowSplash();
        EXPECT_EQ(session.Now() - start, c.shown ? 3000 : 0);
        EXPECT_EQ(frame->FindChild(200), nullptr);  // gone again
    }
}

}  // namespace
}  // namespace app
