#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/controls/owner_draw_button.h"
#include "platform/ui/window.h"

namespace plat {

// One row to draw: its index (-1 for the focus mark of an empty list), its
// state bits (kItemSelected, kItemFocus) and its place in client coordinates.
struct ListItem {
    int index = -1;
    unsigned state = 0;
    Rect rect;
};

inline constexpr int kNoRow = -1;
inline constexpr int kWheelRows = 3;

// The list's own vertical scroll bar along its right edge.
enum class ScrollBarMode {
    kNone,
    kWhenNeeded,  // shown only while rows lie out of view
    kAlways,      // always shown; disabled while every row fits
};

// The bar's parts in the list's client coordinates. A disabled bar has an
// empty thumb.
struct ScrollBarParts {
    Rect bar, up, down, track, thumb;
    bool enabled = false;
};

// An owner-drawn list of strings with rows of one fixed height, kept in the
// order added; single selection. A click selects the row under the pointer
// and takes the focus; the wheel scrolls; Up and Down move the selection
// unless a subclass takes the keys. With a scroll bar, its arrows scroll by a
// row, the track by a page, and the thumb drags; a subclass that turns the
// bar on draws it (DrawScrollBar).
class ListBox : public Window {
public:
    static constexpr int kScrollBarWidth = 16;
    static constexpr int kMinThumbHeight = 8;

    // The row height is asked once, from MeasureItem.
    bool CreateList(const WindowParams& params);
    void SetScrollBarMode(ScrollBarMode mode);
    // None while no bar is shown.
    std::optional<ScrollBarParts> ScrollBar() const;

    void Clear();
    // Each returns the row's index, or kNoRow.
    int AddRow(const std::string& text);
    // index -1 appends; an index past the end fails.
    int InsertRow(int index, const std::string& text);
    // The number of rows left, or kNoRow for a missing row.
    int DeleteRow(int index);
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Empty for a missing row.
    std::string RowText(int index) const;
    int Selection() const { return selection_; }
    // -1 clears the selection; a missing row fails and keeps the old one.
    // A selected row is scrolled into view.
    bool SetSelection(int index);
    // Where the row lies in client coordinates (above or below the client
    // area when scrolled out of view).
    std::optional<Rect> RowRect(int index) const;
    int TopIndex() const { return top_; }
    // Clamped so that the last page is full.
    void SetTopIndex(int index);
    int ItemHeight() const { return item_height_; }
    // Rows wholly inside the row area (at least one).
    int VisibleRows() const;
    int MaxTopIndex() const;
    // The client area without the scroll bar.
    Rect RowArea() const;

protected:
    virtual int MeasureItem() { return 16; }
    virtual void DrawItem(Canvas& canvas, const ListItem& item) = 0;
    virtual void DrawScrollBar(Canvas& /*canvas*/, const ScrollBarParts& /*parts*/) {}
    bool OnScrollBar(Point p) const;

    bool OnEraseBackground(Canvas& canvas) override;
    void OnPaint(Canvas& canvas) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnMouseMove(Point p, unsigned state) override;
    void OnButtonUp(Point p, unsigned state) override;
    void OnCaptureLost() override { thumb_grab_ = -1; }
    void OnMouseWheel(Point p, int steps) override;
    void OnKeyDown(Key key, unsigned modifiers) override;
    void OnSetFocus() override { Invalidate(true); }
    void OnKillFocus() override { Invalidate(true); }

    unsigned StateOf(int index) const;

private:
    bool BarShown() const;
    void ScrollBarClick(const ScrollBarParts& parts, Point p);

    std::vector<std::string> rows_;
    int selection_ = -1;
    int top_ = 0;
    int item_height_ = 16;
    ScrollBarMode bar_mode_ = ScrollBarMode::kNone;
    int thumb_grab_ = -1;  // while dragging: the pointer's offset into the thumb
};

}  // namespace plat
