#pragma once
#include <string_view>
#include <vector>

#include "app/board/piece_drawer.h"
#include "engine/board.h"
#include "platform/ui/command_routing.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// One captured piece of the strips and where it goes (panel coordinates).
struct FigureSlot {
    engine::Piece piece;
    plat::Rect slot;
    friend bool operator==(const FigureSlot&, const FigureSlot&) = default;
};

// The pieces missing from the board against the starting set, pawns first:
// Black's from the left end of Black's strip rightwards, White's from the
// right end of White's strip leftwards. Slots are as wide as White's strip
// is high. A promoted pawn counts as missing; a surplus piece shows nothing.
std::vector<FigureSlot> CapturedPieceSlots(const engine::Board& board, const plat::Rect& white_strip,
                                           const plat::Rect& black_strip);

// The two strips of captured pieces under the board.
class CFiguresView : public plat::ViewWindow {
public:
    static constexpr int kWindowId = 105;

    // The line: White's strip then Black's (left top right bottom each, face
    // coordinates). The panel covers both.
    bool CreateFromLayout(plat::Window* frame, plat::Document* document, std::string_view line, plat::Point origin,
                          const tk::CSkinImage* face);

    void SetBoard(const engine::Board* board) { board_ = board; }
    void SetPieceDrawer(PieceDrawer drawer) { draw_piece_ = std::move(drawer); }

    plat::Rect panel() const { return panel_; }
    plat::Rect white_strip() const { return white_; }
    plat::Rect black_strip() const { return black_; }

protected:
    bool OnEraseBackground(plat::Canvas&) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;

private:
    const tk::CSkinImage* face_ = nullptr;
    const engine::Board* board_ = nullptr;
    PieceDrawer draw_piece_;
    plat::Rect panel_;  // face coordinates
    plat::Rect white_;  // panel coordinates
    plat::Rect black_;
};

}  // namespace app
