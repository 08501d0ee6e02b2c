#pragma once
#include <string_view>

#include "engine/move.h"
#include "engine/search_result.h"
#include "engine/side.h"
#include "platform/gfx/geometry.h"
#include "platform/ui/message.h"

namespace plat {
class Window;
}

namespace app {

// What the document asks of the board view. The view attaches itself to the
// document (Chess::AttachView) at its initial update; until then the
// document talks to a view that does nothing.
class BoardView {
public:
    virtual ~BoardView() = default;
    // The window the document posts the user-move, engine-turn and ponder
    // commands to; they come back through the view's routing.
    virtual plat::WindowId CommandWindow() const = 0;
    // Marks a move's from and to squares (the engine's move, a hint).
    virtual void HighlightMove(const engine::Move& move) = 0;
    virtual void ClearHighlights() = 0;
    // After the engine's move: marks the player's best reply when the
    // player asked for that; the view calls Chess::GetHintMove.
    virtual void ShowHint() = 0;
    // The status hook: handed a copy of each engine turn's result.
    virtual void ShowSearchStatus(const engine::SearchResult& result) = 0;
    virtual bool IsTurned() const = 0;
    virtual void SetTurned(bool turned) = 0;
    // Flat board or perspective board.
    virtual void Toggle2D() = 0;
    virtual bool Is2D() const = 0;
    // The skins dialog's choice: board, flat-piece and perspective-piece modules.
    virtual void LoadSkins(std::string_view board, std::string_view plain, std::string_view volume) = 0;
    // Invalidate, erase and paint at once.
    virtual void RedrawNow() = 0;
};

// Player kinds of the player indicator; the same numbers as game modes.
enum PlayerKind : int { kPlayerEngine = 0, kPlayerLocal = 1, kPlayerRemote = 2 };

// What the document asks of the main frame and its face panels.
class FrameView {
public:
    virtual ~FrameView() = default;
    // Parent of the document's dialogs; deferred commands are posted to it.
    virtual plat::Window* MainWindow() = 0;
    // Top-left corner of the face: the origin of every dialog and popup.
    virtual plat::Point FaceOrigin() const = 0;
    // The fading notice; modal, returns when it has gone.
    virtual void ShowMessage(std::string_view text) = 0;
    virtual void SetPlayer(engine::Side side_to_move, int kind) = 0;
    virtual void SetInfoText(std::string_view text) = 0;
    virtual void SetThinking(bool on) = 0;
    // Shows or hides a face button (SHOW_HINT, ACCEPT, ANOTHER share a place).
    virtual void ShowFaceButton(int id, bool show) = 0;
    // The move list (Chess::move_log) changed: the list and the captured
    // pieces strips redraw.
    virtual void MoveLogChanged() = 0;
};

// Stand-ins used until the real views exist (and by tests): every call
// does nothing.
class NullBoardView final : public BoardView {
public:
    plat::WindowId CommandWindow() const override { return plat::kNoWindow; }
    void HighlightMove(const engine::Move&) override {}
    void ClearHighlights() override {}
    void ShowHint() override {}
    void ShowSearchStatus(const engine::SearchResult&) override {}
    bool IsTurned() const override { return turned_; }
    void SetTurned(bool turned) override { turned_ = turned; }
    void Toggle2D() override { flat_ = !flat_; }
    bool Is2D() const override { return flat_; }
    void LoadSkins(std::string_view, std::string_view, std::string_view) override {}
    void RedrawNow() override {}

private:
    bool turned_ = false;
    bool flat_ = false;
};

class NullFrameView final : public FrameView {
public:
    plat::Window* MainWindow() override { return nullptr; }
    plat::Point FaceOrigin() const override { return {}; }
    void ShowMessage(std::string_view) override {}
    void SetPlayer(engine::Side, int) override {}
    void SetInfoText(std::string_view) override {}
    void SetThinking(bool) override {}
    void ShowFaceButton(int, bool) override {}
    void MoveLogChanged() override {}
};

}  // namespace app
