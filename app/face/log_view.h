#pragma once
#include <string_view>

#include "app/board/piece_drawer.h"
#include "app/document/move_log.h"
#include "platform/ui/command_routing.h"
#include "toolkit/glyphs/glyph_font.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// Scroll arithmetic of the move list, apart from its window.
namespace log_scroll {

// The entry drawn in the top row for a thumb offset.
int FirstVisibleRow(int entries, int client_height, int row_height, int thumb_offset, int max_offset);

}  // namespace log_scroll

// The move list panel: the game's moves (the document's record) as rows of
// a piece and its move, taken-back moves included, with a thumb and two
// arrow areas to scroll them.
class CLogView : public plat::ViewWindow {
public:
    static constexpr plat::Rect kUpArrow{128, 1, 140, 13};
    static constexpr plat::Rect kDownArrow{128, 171, 140, 183};
    static constexpr plat::Rect kTrack{128, 14, 138, 171};
    static constexpr int kThumbBitmap = 145;
    static constexpr int kRepeatTimer = 1000;
    static constexpr int kRepeatMs = 100;
    static constexpr int kWindowId = 102;
    // Rows start this far down, and the text this far right of the icon.
    static constexpr int kTopMargin = 5;
    static constexpr int kIconLeft = 20;
    static constexpr int kTextGap = 5;

    enum DragMode { kNone = 0, kDownHeld = 1, kUpHeld = 2, kTrackPressed = 3, kThumbDragged = 4 };

    CLogView();

    // The line holds left top right bottom (face coordinates) and the glyph
    // font's script name.
    bool CreateFromLayout(plat::Window* frame, plat::Document* document, std::string_view line, plat::Point origin);

    void SetMoveLog(const MoveLog* log) { log_ = log; }
    // The record changed. When its last move is the current one (a move was
    // played, or replayed up to the end) the list scrolls to the end; the
    // panel repaints at once.
    void MoveLogChanged();

    void SetPieceDrawer(PieceDrawer drawer) { draw_piece_ = std::move(drawer); }
    void SetFacePicture(const tk::CSkinImage* face, plat::Point origin) {
        face_ = face;
        origin_ = origin;
    }

    int first_row() const { return first_row_; }
    int thumb_offset() const { return thumb_offset_; }
    int max_offset() const { return max_offset_; }
    int row_height() const { return row_height_; }
    plat::Rect thumb_rect() const;

protected:
    bool OnEraseBackground(plat::Canvas&) override { return true; }
    void OnPaint(plat::Canvas& canvas) override;
    void OnButtonDown(plat::Point p, unsigned state) override;
    void OnMouseMove(plat::Point p, unsigned state) override;
    void OnButtonUp(plat::Point p, unsigned state) override;
    void OnTimer(int timer_id) override;
    void OnCaptureLost() override;

private:
    void MoveThumbTo(int offset);
    void UpdateFirstRow();
    void EndDrag();

    tk::CGlyphFont font_;
    tk::CSkinImage thumb_;
    plat::Size thumb_size_{13, 4};
    const tk::CSkinImage* face_ = nullptr;
    plat::Point origin_;
    PieceDrawer draw_piece_;
    int first_row_ = 0;
    int thumb_offset_ = 0;
    int max_offset_ = 0;
    int row_height_ = 1;
    DragMode drag_ = kNone;
    int Count() const { return log_ ? log_->Count() : 0; }

    const MoveLog* log_ = nullptr;
    int seen_count_ = 0;
};

}  // namespace app
