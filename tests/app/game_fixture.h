#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/document/chess.h"
#include "app/document/document_views.h"
#include "app/face/clock.h"
#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "engine/opening_book.h"
#include "platform/resources/program_resources.h"
#include "platform/settings_store.h"
#include "platform/ui/command_routing.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_queue.h"
#include "platform/ui/window_system.h"
#include "temp_dir.h"

namespace app::test {

// The main frame as the document sees it: notices, player indicator, info
// line, thinking animation and face buttons are recorded, not drawn.
class FakeFrame : public plat::FrameWindow, public FrameView {
public:
    plat::Window* MainWindow() override { return this; }
    plat::Point FaceOrigin() const override { return {0, 0}; }
    void ShowMessage(std::string_view text) override {
        notices.emplace_back(text);
        if (on_notice) on_notice(notices.back());
    }
    void SetPlayer(engine::Side side, int kind) override { players.push_back({side, kind}); }
    void SetInfoText(std::string_view text) override { info = text; }
    void SetThinking(bool on) override {
        thinking = on;
        if (on && on_thinking) on_thinking();
    }
    void ShowFaceButton(int id, bool show) override { buttons[id] = show; }
    void MoveLogChanged() override {}
    bool RouteCommand(int id, int notification, plat::WindowId sender) override {
        if (on_command) on_command(id);
        return plat::FrameWindow::RouteCommand(id, notification, sender);
    }

    std::vector<std::string> notices;
    std::vector<std::pair<engine::Side, int>> players;
    std::string info;
    bool thinking = false;
    std::map<int, bool> buttons;
    std::function<void()> on_thinking;  // runs when the engine starts thinking
    std::function<void(const std::string&)> on_notice;
    std::function<void(int)> on_command;  // every command that reaches the main window
};

// The board view as the document sees it: a real view window (the document
// posts its commands there) that records marks.
class FakeBoardView : public plat::ViewWindow, public BoardView {
public:
    plat::WindowId CommandWindow() const override { return Handle(); }
    void HighlightMove(const engine::Move& move) override { marked.push_back(move); }
    void ClearHighlights() override { ++clears; }
    void ShowHint() override { ++hint_requests; }
    void ShowSearchStatus(const engine::SearchResult& result) override { statuses.push_back(result); }
    bool IsTurned() const override { return turned; }
    void SetTurned(bool on) override { turned = on; }
    void Toggle2D() override { flat = !flat; }
    bool Is2D() const override { return flat; }
    void LoadSkins(std::string_view, std::string_view, std::string_view) override {}
    void RedrawNow() override {}

    std::vector<engine::Move> marked;
    int clears = 0;
    int hint_requests = 0;
    std::vector<engine::SearchResult> statuses;
    bool turned = false;
    bool flat = false;
};

class RecordingSounds : public SoundQueue {
public:
    void PostSound(int id) override { ids.push_back(id); }
    std::vector<int> ids;
};

// A window that runs closures when its message is dispatched: lets a test act
// inside a search's pump or a modal loop, in queue order.
class ActionWindow : public plat::Window {
public:
    static constexpr plat::MessageCode kRun = plat::msg::kFirstUser + 77;
    void Queue(std::function<void()> action) {
        actions_.push_back(std::move(action));
        Post(kRun);
    }

protected:
    intptr_t OnMessage(const plat::Message& m) override {
        if (m.code == kRun && !actions_.empty()) {
            auto action = std::move(actions_.front());
            actions_.pop_front();
            action();
        }
        return 0;
    }

private:
    std::deque<std::function<void()>> actions_;
};

// Where the promotion dialog and its buttons lie on the desktop (the face
// origin of the fixture is 0, 0): the script's positions.
constexpr plat::Point kDialog{280, 120};
constexpr plat::Point kInside{6, 6};
inline plat::Point At(plat::Point button) { return kDialog + button + kInside; }
constexpr plat::Point kQueen{118, 60};
constexpr plat::Point kRook{118, 99};
constexpr plat::Point kKnight{118, 137};
constexpr plat::Point kBishop{118, 175};
constexpr plat::Point kOk{83, 247};
constexpr plat::Point kCancel{144, 247};

struct Prefs {
    bool use_book = false;
    bool think_when_idle = false;
    bool show_comp_move = false;
    bool beep = true;
    bool speech = false;
    std::string search_type = "Ply";
    int ply = 2;
    int minutes = 10;
    int moves = 10;
    std::string secondary_type = "None";
};

// A headless game: the document with a fake frame and board view, the real
// clock window, recorded sounds, settings in a temporary file and the
// program's opening books drawn with a fixed sequence.
class GameTest : public ::testing::Test {
protected:
    void Start(const Prefs& prefs = {}) {
        settings.OpenFile(dir / "settings");
        settings.WriteInt("Preferences/Use Book", prefs.use_book);
        settings.WriteInt("Preferences/Think When Idle", prefs.think_when_idle);
        settings.WriteInt("Preferences/Show Comp. Move", prefs.show_comp_move);
        settings.WriteInt("Preferences/Beep After Move", prefs.beep);
        settings.WriteInt("Preferences/Speech", prefs.speech);
        settings.WriteInt("Preferences/Randomize Moves", 0);
        settings.WriteInt("Preferences/Can Resign", 0);
        settings.WriteString("Primary Time Control/Search Type", prefs.search_type);
        settings.WriteInt("Primary Time Control/ply", prefs.ply);
        settings.WriteInt("Primary Time Control/Minutes", prefs.minutes);
        settings.WriteInt("Primary Time Control/Moves", prefs.moves);
        settings.WriteString("Secondary Time Control/Search Type", prefs.secondary_type);
        settings.WriteInt("Secondary Time Control/Minutes", prefs.minutes);
        settings.WriteInt("Secondary Time Control/Moves", prefs.moves);
        chess = std::make_unique<Chess>(settings, Books());
        frame.Create({nullptr, {0, 0, 800, 600}, 0, "frame"});
        view.Create({&frame, {148, 11, 548, 411}, 100, "boardview"});
        view.AttachDocument(chess.get());
        frame.SetActiveView(&view);
        plat::SetMainWindow(&frame);
        actions.Create({nullptr, plat::Rect{}, 0, "actions", 0});
        chess->AttachView(&view);
        chess->AttachFrame(&frame);
        chess->SetSounds(&sounds);
        clock = std::make_unique<Clock>(*chess);
        ASSERT_TRUE(clock->CreateFromLayout(frame, "70 12 150 28 675 12 755 28 digits", nullptr, {0, 0}));
        clock->OnInitialUpdate();
    }

    void TearDown() override {
        clock.reset();
        if (chess) {
            chess->AttachView(nullptr);
            chess->AttachFrame(nullptr);
        }
    }

    static std::unique_ptr<engine::OpeningBook> Books() {
        const plat::ResourcePack& pack = plat::ProgramResources();
        auto bytes = [&pack](const char* name) {
            auto span = pack.FindBytes("BOOK", name);
            return std::vector<uint8_t>(span.begin(), span.end());
        };
        return std::make_unique<engine::OpeningBook>(bytes("BOOKW"), bytes("BOOKB"), [] { return 0; });
    }

    // Sets up a position as a new game (the board-file path without the file).
    void SetPosition(const std::string& fen) {
        std::istringstream in(fen);
        engine::Board board;
        engine::ReadFen(in, board);
        chess->LoadPosition(board);
        chess->GameClock().SwitchTo(chess->GetBoard().SideToMove());
    }
    std::string Fen() const {
        std::ostringstream out;
        engine::WriteFen(out, chess->GetBoard());
        std::string fen = out.str();
        if (!fen.empty() && fen.back() == '\n') fen.pop_back();
        return fen;
    }

    // What the board view does after a legal drop.
    void Drop(const char* from, const char* to) {
        chess->SetCurrentMove(engine::UndoableMove(chess->GetBoard(), engine::SquareFromText(from),
                                                   engine::SquareFromText(to), engine::kNoPromotion));
        view.Post(plat::msg::kCommand, plat::CommandParam(cmd::kUserMove));
    }
    void Play(const char* from, const char* to) {
        Drop(from, to);
        session.RunUntilIdle();
    }
    // A face button or menu command, through the main window's routing.
    void Command(int id) {
        frame.Post(plat::msg::kCommand, plat::CommandParam(id));
        session.RunUntilIdle();
    }
    // Clicks the points one by one once a dialog is up (the clock's timer
    // keeps the loop from ever idling, so the clicks are scheduled).
    void ClickLater(const std::vector<plat::Point>& clicks) {
        using Kind = plat::InputEvent::Kind;
        int64_t at = session.Now();
        for (plat::Point p : clicks) {
            at += 200;
            session.Backend().Schedule(at, {Kind::MouseMove, p});
            session.Backend().Schedule(at, {Kind::ButtonDown, p});
            session.Backend().Schedule(at + 50, {Kind::ButtonUp, p});
        }
    }
    int Notices(const std::string& text) const {
        return static_cast<int>(std::count(frame.notices.begin(), frame.notices.end(), text));
    }

    TempDir dir;
    plat::HeadlessSession session{{800, 600}};
    plat::SettingsStore settings;
    std::unique_ptr<Chess> chess;
    FakeFrame frame;
    FakeBoardView view;
    RecordingSounds sounds;
    ActionWindow actions;
    std::unique_ptr<Clock> clock;
};

}  // namespace app::test
