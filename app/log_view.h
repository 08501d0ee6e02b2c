#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "app/piece_drawer.h"
#include "engine/board.h"
#include "engine/log_entry.h"
#include "engine/search_result.h"
#include "platform/ui/command_routing.h"
#include "toolkit/glyphs/glyph_font.h"
#include "toolkit/picture/skin_image.h"

namespace app {

// Scroll arithmetic of the move list, apart from its window.
namespace log_scroll {

// The entry drawn in the top row for a thumb offset.
int FirstVisibleRow(int entries, int client_height, int row_height, int thumb_offset, int max_offset);

}  // namespace log_scroll

// The move list: the record of the game's moves with its current index,
// which taking back and replaying move, and the panel that shows them as
// rows of a piece and its move, with a thumb and two arrow areas.
class CLogView : public plat::ViewWindow {
public:
    static constexpr plat::Rect kUpArrow{128, 1, 140, 13};
    static constexpr plat::Rect kDownArrow{128, 171, 140, 183};
    static constexpr plat::Rect kTrack{128, 14, 138, 171};
    static constexpr int kThumbBitmap = 145;
    static constexpr int kRepeatTimer = 1000;
    static constexpr int kRepeatMs = 100;
    static constexpr int kWindowId = 102;
    static constexpr int kReservedEntries = 100;
    // Rows start this far down, and the text this far right of the icon.
    static constexpr int kTopMargin = 5;
    static constexpr int kIconLeft = 20;
    static constexpr int kTextGap = 5;

    enum DragMode { kNone = 0, kDownHeld = 1, kUpHeld = 2, kTrackPressed = 3, kThumbDragged = 4 };

    CLogView();

    // The line holds left top right bottom (face coordinates) and the glyph
    // font's script name.
    bool CreateFromLayout(plat::Window* frame, plat::Document* document, std::string_view line, plat::Point origin);

    void AddMove(const engine::Board& before, const engine::Move& move, std::string_view text,
                 const engine::SearchResult* result, int flag);
    int GetCount() const { return static_cast<int>(entries_.size()); }
    int GetCurrent() const { return current_index_; }
    const engine::LogEntry& GetEntry(int i) const { return entries_.at(static_cast<size_t>(i)); }
    const engine::LogEntry& GetCurrentEntry() const;
    int StepBack();
    int StepForward();
    void Clear();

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
    void OnDestroyed() override { delete this; }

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
    std::vector<engine::LogEntry> entries_;
    int current_index_ = 0;
};

}  // namespace app
