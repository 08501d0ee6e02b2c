/*
 * Shows the move record as a scrolling list and turns mouse presses into scrolling. The thumb's
 * pixel offset is the one scroll position: drags, arrows and record changes alter it, and
 * UpdateFirstRow derives from it the row where OnPaint starts. A press sets the drag mode and
 * captures the mouse, the timer and mouse moves act by that mode, and release or loss of capture
 * clears it.
 */
#include "app/face/log_view.h"

#include <algorithm>
#include <sstream>

#include "platform/gfx/blit.h"
#include "platform/ui/input_state.h"

namespace app {

namespace log_scroll {

// With 40 entries, a client height of 185 and rows of 12, (185 - 5) / 12 = 15 rows fit, which
// leaves 25 positions. An offset of 70 out of 140 gives 25 * 70 / 140 = 12, and the full 140 gives
// 25, so entries 25 to 39 fill the panel. The product comes first because 70 / 140 alone would be
// 0 in integers.
int FirstVisibleRow(int entries, int client_height, int row_height, int thumb_offset, int max_offset) {
    const int rows_that_fit = (client_height - CLogView::kTopMargin) / std::max(row_height, 1);
    const int positions = entries - rows_that_fit;
    if (positions <= 0 || max_offset <= 0) return 0;
    return positions * thumb_offset / max_offset;
}

}  // namespace log_scroll

CLogView::CLogView() {
    if (thumb_.LoadBitmapResource(plat::ResourceId(kThumbBitmap)) && !thumb_.empty()) thumb_size_ = thumb_.GetSize();
    // A thumb 4 pixels high on the track of 157 leaves offsets 0 to 153. The floor of 0 also keeps
    // the bounds of the clamp in MoveThumbTo in order.
    max_offset_ = std::max(kTrack.Height() - thumb_size_.height, 0);
}

plat::Rect CLogView::thumb_rect() const {
    // Drawn where its offset says, so that a press inside it cannot leave it
    // a few pixels away from the offset the rows follow.
    return plat::Rect::FromSize({kTrack.left, kTrack.top + thumb_offset_}, thumb_size_);
}

bool CLogView::CreateFromLayout(plat::Window* frame, plat::Document* document, std::string_view line,
                                plat::Point origin) {
    std::istringstream in{std::string(line)};
    plat::Rect r;
    std::string font_name;
    if (!(in >> r.left >> r.top >> r.right >> r.bottom >> font_name)) return false;
    font_.Load(font_name);
    // A font that failed to load has no height; rows stay one pixel apart
    // rather than dividing by zero.
    row_height_ = std::max(font_.GetHeight() + 1, 1);
    if (!Create({frame, r.Offset(origin), kWindowId, "log", plat::kStyleVisible})) return false;
    if (document) AttachDocument(document);
    return true;
}

void CLogView::MoveLogChanged() {
    const int count = Count();
    // A changed count, up or down, scrolls to the end as well. The thumb stays put only when the
    // count is the same and an earlier move is current.
    const bool at_end = count != seen_count_ || (log_ && log_->Current() == count);
    seen_count_ = count;
    if (at_end) thumb_offset_ = max_offset_;
    UpdateFirstRow();
    if (Alive()) Redraw();
}

void CLogView::UpdateFirstRow() {
    first_row_ = log_scroll::FirstVisibleRow(Count(), ClientRect().Height(), row_height_, thumb_offset_, max_offset_);
}

void CLogView::MoveThumbTo(int offset) {
    offset = std::clamp(offset, 0, max_offset_);
    if (offset == thumb_offset_) return;
    thumb_offset_ = offset;
    UpdateFirstRow();
    Redraw();
}

void CLogView::OnPaint(plat::Canvas& canvas) {
    const plat::Rect client = ClientRect();
    plat::Surface memory(client.GetSize());
    plat::Canvas out(memory);
    if (face_ && !face_->empty()) {
        // Taking the face origin off the panel's position gives the part of the picture beneath
        // it: a left edge of 300 with an origin of 100 reads from 200.
        const plat::Rect under = GetRect().Offset({-origin_.x, -origin_.y});
        face_->Draw(out, client, under);
    }
    const int icon = row_height_ - 1;
    // Count() is 0 without a record, so the loop body never reaches a null log_.
    for (int i = first_row_; i < Count(); ++i) {
        const int y = (i - first_row_) * row_height_ + kTopMargin;
        if (y >= client.bottom) break;  // the rest would fall outside the panel
        const engine::LogEntry& entry = log_->Entry(i);
        if (draw_piece_ && icon > 0)
            draw_piece_(out, entry.MovingPiece(), plat::Rect::FromSize({kIconLeft, y}, {icon, icon}));
        font_.DrawText(kIconLeft + icon + kTextGap, y, entry.Image(), out);
    }
    if (!thumb_.empty()) thumb_.Draw(out, thumb_rect(), plat::Rect::FromSize(thumb_.GetSize()));
    plat::Copy(canvas, {0, 0}, memory.View(), client);
}

void CLogView::OnButtonDown(plat::Point p, unsigned /*state*/) {
    // The thumb is tested before the track because the two overlap, and the track branch would
    // otherwise take its presses.
    if (thumb_rect().Contains(p)) {
        drag_ = kThumbDragged;
        MoveThumbTo(p.y - kTrack.top);
    } else if (kUpArrow.Contains(p)) {
        drag_ = kUpHeld;
        StartTimer(kRepeatTimer, kRepeatMs);
    } else if (kDownArrow.Contains(p)) {
        drag_ = kDownHeld;
        StartTimer(kRepeatTimer, kRepeatMs);
    } else if (kTrack.Contains(p)) {
        drag_ = kTrackPressed;
    } else {
        return;
    }
    // With the mouse captured, the release arrives here even when the pointer has left the panel.
    plat::CaptureMouse(this);
}

void CLogView::OnMouseMove(plat::Point p, unsigned /*state*/) {
    if (drag_ == kThumbDragged) MoveThumbTo(p.y - kTrack.top);
}

void CLogView::OnTimer(int timer_id) {
    if (timer_id != kRepeatTimer) return;
    if (drag_ == kUpHeld) MoveThumbTo(thumb_offset_ - thumb_size_.height);
    if (drag_ == kDownHeld) MoveThumbTo(thumb_offset_ + thumb_size_.height);
}

void CLogView::OnButtonUp(plat::Point p, unsigned /*state*/) {
    // The release makes a step of its own, so a click shorter than the 100 ms timer period still
    // scrolls by one thumb height. The mode has to be read before EndDrag clears it.
    if (drag_ == kUpHeld) MoveThumbTo(thumb_offset_ - thumb_size_.height);
    if (drag_ == kDownHeld) MoveThumbTo(thumb_offset_ + thumb_size_.height);
    if (drag_ == kTrackPressed) MoveThumbTo(p.y + thumb_size_.height / 2 - kTrack.top);
    EndDrag();
    plat::ReleaseMouse();
}

void CLogView::OnCaptureLost() { EndDrag(); }

void CLogView::EndDrag() {
    StopTimer(kRepeatTimer);
    drag_ = kNone;
}

}  // namespace app
