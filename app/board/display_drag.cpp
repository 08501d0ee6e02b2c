/*
 * Carries one drag from button press to release. OnButtonDown sets picked, drag_piece and
 * drag_pos, the piece's centre; MoveDraggedPiece then shifts that centre by the mouse's travel
 * since last_mouse and repaints the old and new boxes together. During a drag, marks are changed
 * before MoveDraggedPiece is called, so that the same repaint shows them. OnButtonUp hands a legal
 * move to the document or returns the piece to its square.
 */
#include <algorithm>
#include <cmath>

#include "app/board/display.h"
#include "engine/legal_moves.h"
#include "platform/ui/input_state.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_system.h"

namespace app {
namespace {

// Room around the lifted piece's drawing for its shifts and the blend's
// rounding at the edges.
constexpr int kDragMargin = 4;

// Integer division rounding toward zero, as the square arithmetic expects.
int Div(int a, int b) { return b != 0 ? a / b : 0; }

}  // namespace

void Display::OnButtonDown(tk::Point p, unsigned /*state*/) {
    if (!document) return;
    if (!document->LocalToMove()) {
        if (document->BeepOnError()) plat::SoundWarning();
        document->SetPickedSquare(engine::Square::None);
        return;
    }
    const engine::Square square = PointToSquare(p);
    // The document is told of the square before it is checked, so a press off the board clears its
    // earlier choice, and an empty square is withdrawn below. picked, which PaintRect reads, is
    // set only once there is a piece to lift.
    document->SetPickedSquare(square);
    if (!square.IsValid()) return;
    const engine::Board& board = document->GetBoard();
    if (board.PieceAt(square).IsEmpty()) {
        document->SetPickedSquare(engine::Square::None);
        return;
    }
    SquareToPoint(square, drag_pos);
    picked = square;
    drag_piece = board.PieceAt(square);

    // Marks shown before (a move, a hint) go now: their squares are repainted
    // with the lifted piece's first box.
    tk::Rect stale;
    // Gathered before highlights.Clear below, after which the old marks' rectangles could no
    // longer be asked for.
    highlights.TimerRect(stale);
    for (const CHighlight& h : highlights.items) {
        tk::Rect r;
        h.GetRect(r);
        stale = stale.Union(r);
    }
    drag_bounds = stale.Empty() ? tk::Rect{}
                                : tk::Rect{stale.left / factor, stale.top / factor, (stale.right + factor - 1) / factor,
                                           (stale.bottom + factor - 1) / factor};
    highlights.Clear();
    highlights.AddHighlight(square, kHighlightPicked);
    HighlightLegalTargets(board, square);
    // Dropping a piece where it stands is no move.
    highlights.AddHighlight(square, kHighlightIllegalDrop);

    // Equal to the point passed on, so the first call moves nothing and draws the piece at its
    // square's centre. From then on the mouse keeps its distance from that centre.
    last_mouse = p;
    MoveDraggedPiece(p.x, p.y);
    plat::CaptureMouse(this);
    StartFadeTimer();
}

void Display::HighlightLegalTargets(const engine::Board& board, engine::Square square) {
    if (!highlights.allmoves || !square.IsValid() || board.PieceAt(square).IsEmpty()) return;
    // Room for every move any position can give (a legal position has 218).
    engine::MoveList moves;
    const int count = engine::GenerateLegalMoves(board, moves);
    for (int i = 0; i < count; ++i)
        if (moves[static_cast<size_t>(i)].From() == square)
            highlights.AddHighlight(moves[static_cast<size_t>(i)].To(), kHighlightTarget);
}

void Display::OnMouseMove(tk::Point p, unsigned state) {
    if (!(state & plat::kMouseLeftDown) || !picked.IsValid() || p == last_mouse || !document) return;
    StopTimer(kFadeTimer);
    const tk::Point centre = drag_pos + (p - last_mouse);
    const engine::Square under = PointToSquare(centre);
    if (under.IsValid()) {
        engine::Square target;
        // Legality is asked only when the piece's centre is over a square other than the marked
        // one, not at each mouse move.
        highlights.DropTarget(target);
        if (under != target) {
            const bool legal = document->IsLegalUserMove(document->GetBoard(), document->PickedSquare(), under);
            highlights.AddHighlight(under, legal ? kHighlightLegalDrop : kHighlightIllegalDrop);
        }
    }
    MoveDraggedPiece(p.x, p.y);
    StartFadeTimer();
}

void Display::OnButtonUp(tk::Point p, unsigned /*state*/) {
    if (plat::MouseCaptor() == this) plat::ReleaseMouse();
    StopTimer(kFadeTimer);
    highlights.Clear();
    if (!picked.IsValid() || !document) return;
    const engine::Square target = PointToSquare(p);
    const engine::Square from = document->PickedSquare();
    const engine::Board& board = document->GetBoard();
    if (target.IsValid() && from.IsValid() && document->IsLegalUserMove(board, from, target)) {
        // Stored before the command is posted, so that the move is in place when the command is
        // handled. This path paints nothing itself.
        document->SetCurrentMove(engine::UndoableMove(board, from, target, engine::kNoPromotion));
        picked = engine::Square::None;
        Post(plat::msg::kCommand, plat::CommandParam(kUserMoveCommand), 0);
        return;
    }
    tk::Point home;
    SquareToPoint(picked, home);
    // Chosen so that MoveDraggedPiece arrives at home: drag_pos + (back - last_mouse) cancels to
    // home. picked is cleared before that call, so PaintRect draws the piece as an ordinary one on
    // its square.
    const tk::Point back = home + (last_mouse - drag_pos);
    picked = engine::Square::None;
    MoveDraggedPiece(back.x, back.y);
    drag_bounds = {};
    Redraw();
}

tk::Rect Display::DraggedPieceBox(tk::Point n) const {
    if (d2view) {
        const int l = board_rect.left, t = board_rect.top;
        const int w = board_rect.Width(), h = board_rect.Height();
        const int hw = w / 16, hh = h / 16;
        // Columns the piece touches, with one to spare on each side. With l 0, w 400 and n.x 130
        // the piece spans 105 to 155, so the limits are 2 - 1 = 1 and 3 + 1 = 4, which is x 50 to
        // 200.
        const int first_column = std::clamp(Div(8 * (n.x - l - hw), w) - 1, 0, 8);
        const int last_column = std::clamp(Div(8 * (n.x - l + hw), w) + 1, 0, 8);
        const int first_row = std::clamp(Div(8 * (n.y - t - hh), h) - 1, 0, 8);
        const int last_row = std::clamp(Div(8 * (n.y - t + hh), h) + 1, 0, 8);
        const tk::Rect squares{l + first_column * (w / 8), t + first_row * (h / 8), l + last_column * (w / 8),
                               t + last_row * (h / 8)};
        // The piece's own box with its shadow, for playing areas that are
        // not a multiple of eight or a piece dragged off the board.
        const tk::Rect piece{n.x - hw, n.y - hh, n.x + hw + kLiftPixels + 1, n.y + hh + kLiftPixels + 1};
        return squares.Union(piece);
    }
    const CPieceSprite* sprite = GetPlainSprite(drag_piece);
    if (!sprite) return {};
    // The same depth rule as in DrawPiece; a different scale here could leave parts of the piece
    // outside the repainted box.
    double u = DepthAt(n.y);
    if (!std::isfinite(u)) u = 0.0;
    u = std::clamp(u, 0.0, 1.0);
    const double s = piece_scale_far + (piece_scale_near - piece_scale_far) * u;
    // The piece as DrawPiece places it: picture coordinates of the point n,
    // shifted as a lifted piece and as one set down on its square.
    const tk::Point at{n.x * factor, n.y * factor};
    tk::Rect box;
    sprite->GetBounds3D(box, at, s, s, reflect != 0, shadow != 0);
    tk::Rect lifted;
    sprite->GetBounds3D(lifted, at + tk::Point{0, -kLiftPixels}, s, s, false, false);
    box = box.Union(lifted);
    if (reflect) {
        sprite->GetBounds3D(lifted, at + tk::Point{0, kLiftPixels}, s, s, true, false);
        box = box.Union(lifted);
    }
    if (shadow) {
        sprite->GetBounds3D(lifted, at + tk::Point{-kLiftPixels, -kLiftPixels}, s, s, false, true);
        box = box.Union(lifted);
    }
    // Returned without margins, which would turn an empty box into a real area.
    if (box.Empty()) return {};
    return {box.left / factor - kDragMargin, box.top / factor - kDragMargin,
            (box.right + factor - 1) / factor + kDragMargin, (box.bottom + factor - 1) / factor + kDragMargin};
}

void Display::MoveDraggedPiece(int x, int y) {
    const tk::Point n = drag_pos + (tk::Point{x, y} - last_mouse);
    const tk::Rect box = DraggedPieceBox(n);
    tk::Rect area = box.Union(drag_bounds);
    drag_bounds = box;
    tk::Rect picture_area{area.left * factor, area.top * factor, area.right * factor, area.bottom * factor};
    // Works in picture pixels, so the area is scaled up, handed over and scaled back with right
    // and bottom rounded up.
    highlights.AddDirty(picture_area);
    area = {picture_area.left / factor, picture_area.top / factor, (picture_area.right + factor - 1) / factor,
            (picture_area.bottom + factor - 1) / factor};
    // PaintRect draws the lifted piece at drag_pos, so this must be updated before painting; it is
    // kept current even when there is no window.
    drag_pos = n;
    last_mouse = {x, y};
    if (!Alive()) return;
    area = area.Intersect(ClientRect());
    if (area.Empty()) return;
    plat::WindowCanvas canvas = GetCanvas();
    PaintRect(canvas, area);
}

}  // namespace app
