/*
 * Keeps rows of text and turns mouse, wheel and key input into a selected row and a first visible
 * row. Row edits, scrolling and selection meet in rows_, selection_ and top_, and a change to them
 * asks for a repaint, which passes the rows in view to DrawItem. The scroll bar's layout is not
 * stored: ScrollBar works it out afresh for painting, hit tests and dragging, so these agree.
 * CreateList must succeed before the subclass's row height applies.
 */
#include "platform/controls/list_box.h"

#include <algorithm>

#include "platform/ui/input_state.h"

namespace plat {

bool ListBox::CreateList(const WindowParams& params) {
    if (!Create(params)) return false;
    // The height is a divisor in VisibleRows and OnButtonDown, so a measured 0 is raised to 1.
    item_height_ = std::max(1, MeasureItem());
    return true;
}

void ListBox::Clear() {
    rows_.clear();
    selection_ = -1;
    top_ = 0;
    Invalidate(true);
}

int ListBox::AddRow(const std::string& text) {
    rows_.push_back(text);
    Invalidate(true);
    return RowCount() - 1;
}

int ListBox::InsertRow(int index, const std::string& text) {
    if (index == -1) return AddRow(text);
    if (index < 0 || index > RowCount()) return kNoRow;
    rows_.insert(rows_.begin() + index, text);
    // A row put in at or above the selected one pushes it down: with row 2 selected, an insert at
    // 2 makes it row 3. No selection, -1, is below any index that gets here.
    if (selection_ >= index) ++selection_;
    Invalidate(true);
    return index;
}

int ListBox::DeleteRow(int index) {
    if (index < 0 || index >= RowCount()) return kNoRow;
    rows_.erase(rows_.begin() + index);
    if (selection_ == index)
        selection_ = -1;
    else if (selection_ > index)
        --selection_;
    // Fewer rows lower the largest top index: with 10 rows, 4 in view and top 6, a deletion leaves
    // 9 rows and pulls top back to 5.
    top_ = std::clamp(top_, 0, MaxTopIndex());
    Invalidate(true);
    return RowCount();
}

std::string ListBox::RowText(int index) const {
    if (index < 0 || index >= RowCount()) return {};
    return rows_[static_cast<size_t>(index)];
}

int ListBox::VisibleRows() const { return std::max(1, ClientRect().Height() / item_height_); }

int ListBox::MaxTopIndex() const { return std::max(0, RowCount() - VisibleRows()); }

void ListBox::SetScrollBarMode(ScrollBarMode mode) {
    bar_mode_ = mode;
    Invalidate(true);
}

bool ListBox::BarShown() const {
    return bar_mode_ == ScrollBarMode::kAlways || (bar_mode_ == ScrollBarMode::kWhenNeeded && MaxTopIndex() > 0);
}

Rect ListBox::RowArea() const {
    Rect area = ClientRect();
    if (BarShown()) area.right = std::max(area.left, area.right - kScrollBarWidth);
    return area;
}

std::optional<ScrollBarParts> ListBox::ScrollBar() const {
    if (!BarShown()) return std::nullopt;
    const Rect client = ClientRect();
    ScrollBarParts parts;
    parts.bar = Rect{std::max(client.left, client.right - kScrollBarWidth), client.top, client.right, client.bottom};
    // Capped at half the height so the arrows cannot overlap: a bar 20 high gets two arrows of 10
    // and an empty track.
    const int arrow = std::min(kScrollBarWidth, parts.bar.Height() / 2);
    parts.up = Rect{parts.bar.left, parts.bar.top, parts.bar.right, parts.bar.top + arrow};
    parts.down = Rect{parts.bar.left, parts.bar.bottom - arrow, parts.bar.right, parts.bar.bottom};
    parts.track = Rect{parts.bar.left, parts.up.bottom, parts.bar.right, parts.down.top};
    parts.enabled = MaxTopIndex() > 0;
    // A disabled bar must leave here, because MaxTopIndex is 0 and is a divisor below. Past this
    // point there are more rows than VisibleRows, so RowCount is not 0 either.
    if (!parts.enabled) {
        parts.thumb = Rect{parts.track.left, parts.track.top, parts.track.right, parts.track.top};
        return parts;
    }
    // The thumb's share of the track is the share of the rows in view.
    const int track = parts.track.Height();
    // For a track of 168 with 12 of 48 rows in view, the thumb is 42 high.
    const int thumb = std::min(track, std::max(kMinThumbHeight, track * VisibleRows() / RowCount()));
    // The thumb then travels 126 for a largest top index of 36, so top 18 puts it 63 below the
    // track's start. The min covers a top_ set before the client area grew.
    const int top = parts.track.top + (track - thumb) * std::min(top_, MaxTopIndex()) / MaxTopIndex();
    parts.thumb = Rect{parts.track.left, top, parts.track.right, top + thumb};
    return parts;
}

bool ListBox::OnScrollBar(Point p) const {
    const std::optional<ScrollBarParts> parts = ScrollBar();
    return parts && parts->bar.Contains(p);
}

void ListBox::ScrollBarClick(const ScrollBarParts& parts, Point p) {
    if (!parts.enabled) return;
    if (parts.up.Contains(p)) {
        SetTopIndex(top_ - 1);
    } else if (parts.down.Contains(p)) {
        SetTopIndex(top_ + 1);
    } else if (parts.thumb.Contains(p)) {
        // Zero or more means a drag is on; OnMouseMove subtracts this offset so the thumb does not
        // jump to the pointer.
        thumb_grab_ = p.y - parts.thumb.top;
        CaptureMouse(this);
    } else if (p.y < parts.thumb.top) {
        SetTopIndex(top_ - VisibleRows());
    } else {
        SetTopIndex(top_ + VisibleRows());
    }
}

void ListBox::OnMouseMove(Point p, unsigned /*state*/) {
    if (thumb_grab_ < 0) return;
    const std::optional<ScrollBarParts> parts = ScrollBar();
    if (!parts || !parts->enabled) return;
    const int travel = parts->track.Height() - parts->thumb.Height();
    if (travel <= 0) return;
    // With a travel of 126 and a largest top index of 36, offset 52 gives (1872 + 63) / 126 = 15,
    // where plain division would give 14.
    const int offset = std::clamp(p.y - thumb_grab_ - parts->track.top, 0, travel);
    // Rounded to the nearest row, so the thumb follows the pointer evenly.
    SetTopIndex((offset * MaxTopIndex() + travel / 2) / travel);
}

void ListBox::OnButtonUp(Point /*p*/, unsigned /*state*/) {
    if (thumb_grab_ < 0) return;
    thumb_grab_ = -1;
    if (MouseCaptor() == this) ReleaseMouse();
}

bool ListBox::SetSelection(int index) {
    if (index == -1) {
        selection_ = -1;
        Invalidate(true);
        return true;
    }
    if (index < 0 || index >= RowCount()) return false;
    selection_ = index;
    if (index < top_) top_ = index;
    // Scrolls just far enough to make the row the last full one: with 6 in view, selecting row 9
    // from top 0 sets top to 4.
    if (index >= top_ + VisibleRows()) top_ = std::min(index - VisibleRows() + 1, MaxTopIndex());
    Invalidate(true);
    return true;
}

void ListBox::SetTopIndex(int index) {
    top_ = std::clamp(index, 0, MaxTopIndex());
    Invalidate(true);
}

std::optional<Rect> ListBox::RowRect(int index) const {
    if (index < 0 || index >= RowCount()) return std::nullopt;
    const int top = (index - top_) * item_height_;
    return Rect{0, top, RowArea().Width(), top + item_height_};
}

unsigned ListBox::StateOf(int index) const {
    unsigned state = index == selection_ ? kItemSelected : 0u;
    // Without a selection the focus mark falls on the top row, so a focused list still shows it.
    if (KeyboardFocus() == this && (index == selection_ || (selection_ < 0 && index == top_))) state |= kItemFocus;
    return state;
}

bool ListBox::OnEraseBackground(Canvas& /*canvas*/) { return true; }

void ListBox::OnPaint(Canvas& canvas) {
    if (const std::optional<ScrollBarParts> parts = ScrollBar()) DrawScrollBar(canvas, *parts);
    if (rows_.empty()) {
        DrawItem(canvas,
                 ListItem{-1, KeyboardFocus() == this ? kItemFocus : 0u, Rect{0, 0, RowArea().Width(), item_height_}});
        return;
    }
    for (int i = top_; i < RowCount(); ++i) {
        const Rect r = *RowRect(i);
        // Tests the row's top edge, so a last row that is only partly in view is still drawn.
        if (r.top >= ClientRect().Height()) break;
        DrawItem(canvas, ListItem{i, StateOf(i), r});
    }
}

void ListBox::OnButtonDown(Point p, unsigned /*state*/) {
    if (KeyboardFocus() != this) SetKeyboardFocus(this);
    if (const std::optional<ScrollBarParts> parts = ScrollBar(); parts && parts->bar.Contains(p))
        return ScrollBarClick(*parts, p);
    // Division rounds towards zero, so a point just above the client area would otherwise hit the
    // top row.
    if (p.y < 0) return;
    const int index = top_ + p.y / item_height_;
    if (index < RowCount()) SetSelection(index);
}

void ListBox::OnMouseWheel(Point /*p*/, int steps) { SetTopIndex(top_ - steps * kWheelRows); }

void ListBox::OnKeyDown(Key key, unsigned /*modifiers*/) {
    if (key == Key::Up && selection_ > 0) SetSelection(selection_ - 1);
    // With nothing selected, -1 + 1 makes Down pick row 0, while Up does nothing.
    if (key == Key::Down && selection_ + 1 < RowCount()) SetSelection(selection_ + 1);
}

}  // namespace plat
