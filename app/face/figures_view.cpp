/*
 * Works out which pieces are gone from the board and draws them in two strips over the face.
 * CreateFromLayout reads the strips and makes one window covering both. Every paint computes the
 * slots again from the board, so a changed board needs only a repaint.
 */
#include "app/face/figures_view.h"

#include <array>
#include <sstream>
#include <string>

namespace app {

namespace {

// Pieces of each type in the starting position, indexed by type.
constexpr std::array<int, 7> kStartCount = {0, 8, 2, 2, 2, 1, 1};

}  // namespace

std::vector<FigureSlot> CapturedPieceSlots(const engine::Board& board, const plat::Rect& white_strip,
                                           const plat::Rect& black_strip) {
    std::array<int, 16> on_board{};
    // The mask keeps the index within the 16 counters.
    for (int sq = 0; sq < 64; ++sq) ++on_board[static_cast<size_t>(board.PieceAt(sq).Code() & 15)];
    const int side = white_strip.Height();
    std::vector<FigureSlot> slots;
    int black_x = black_strip.left;
    // A slot is placed by its left edge, so White's first one starts a full width in from the
    // right. With the right end at 300 and a height of 20, slots start at 280, then 260.
    int white_x = white_strip.right - side;
    for (int type = engine::kPawn; type <= engine::kKing; ++type) {
        const engine::Piece black = engine::Piece::Make(type, engine::kBlack);
        const engine::Piece white = engine::Piece::Make(type, engine::kWhite);
        // With 6 black pawns left, 8 - 6 gives two slots. With three queens, 1 - 3 is negative and
        // the loop does not run.
        for (int n = kStartCount[type] - on_board[static_cast<size_t>(black.Code())]; n > 0; --n) {
            slots.push_back({black, plat::Rect::FromSize({black_x, 0}, {side, side})});
            black_x += side;
        }
        for (int n = kStartCount[type] - on_board[static_cast<size_t>(white.Code())]; n > 0; --n) {
            slots.push_back({white, plat::Rect::FromSize({white_x, 0}, {side, side})});
            white_x -= side;
        }
    }
    return slots;
}

bool CFiguresView::CreateFromLayout(plat::Window* frame, plat::Document* document, std::string_view line,
                                    plat::Point origin, const tk::CSkinImage* face) {
    std::istringstream in{std::string(line)};
    plat::Rect w, b;
    if (!(in >> w.left >> w.top >> w.right >> w.bottom >> b.left >> b.top >> b.right >> b.bottom)) return false;
    if (w.Empty() || b.Empty()) return false;
    panel_ = w.Union(b);
    // Moves the strips from face to panel coordinates. If the panel starts at 20,400, a strip at
    // 100,400 becomes 80,0.
    const plat::Point to_panel{-panel_.left, -panel_.top};
    white_ = w.Offset(to_panel);
    black_ = b.Offset(to_panel);
    face_ = face;
    if (!Create({frame, panel_.Offset(origin), kWindowId, "", plat::kStyleVisible})) return false;
    if (document) AttachDocument(document);
    return true;
}

void CFiguresView::OnPaint(plat::Canvas& canvas) {
    if (face_ && !face_->empty()) face_->Draw(canvas, ClientRect(), panel_);
    // Until both the board and the drawer are set, only the face is painted.
    if (!board_ || !draw_piece_) return;
    for (const FigureSlot& s : CapturedPieceSlots(*board_, white_, black_)) draw_piece_(canvas, s.piece, s.slot);
}

}  // namespace app
