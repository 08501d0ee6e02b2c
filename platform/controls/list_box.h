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

// An owner-drawn list of strings with rows of one fixed height, kept in the
// order added; single selection; no scroll bar of its own. A click selects
// the row under the pointer and takes the focus; the wheel scrolls; Up and
// Down move the selection unless a subclass takes the keys.
class ListBox : public Window {
public:
    // The row height is asked once, from MeasureItem.
    bool CreateList(const WindowParams& params);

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
    void SetTopIndex(int index);
    int ItemHeight() const { return item_height_; }

protected:
    virtual int MeasureItem() { return 16; }
    virtual void DrawItem(Canvas& canvas, const ListItem& item) = 0;

    bool OnEraseBackground(Canvas& canvas) override;
    void OnPaint(Canvas& canvas) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnMouseWheel(Point p, int steps) override;
    void OnKeyDown(Key key, unsigned modifiers) override;
    void OnSetFocus() override { Invalidate(true); }
    void OnKillFocus() override { Invalidate(true); }

    unsigned StateOf(int index) const;

private:
    int VisibleRows() const;

    std::vector<std::string> rows_;
    int selection_ = -1;
    int top_ = 0;
    int item_height_ = 16;
};

}  // namespace plat
