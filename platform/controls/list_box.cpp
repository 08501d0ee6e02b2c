#include "platform/controls/list_box.h"

#include <algorithm>

#include "platform/ui/input_state.h"

namespace plat {

bool ListBox::CreateList(const WindowParams& params) {
    if (!Create(params)) return false;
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
    top_ = std::clamp(top_, 0, std::max(0, RowCount() - 1));
    Invalidate(true);
    return RowCount();
}

std::string ListBox::RowText(int index) const {
    if (index < 0 || index >= RowCount()) return {};
    return rows_[static_cast<size_t>(index)];
}

int ListBox::VisibleRows() const { return std::max(1, ClientRect().Height() / item_height_); }

bool ListBox::SetSelection(int index) {
    if (index == -1) {
        selection_ = -1;
        Invalidate(true);
        return true;
    }
    if (index < 0 || index >= RowCount()) return false;
    selection_ = index;
    if (index < top_) top_ = index;
    if (index >= top_ + VisibleRows()) top_ = index - VisibleRows() + 1;
    Invalidate(true);
    return true;
}

void ListBox::SetTopIndex(int index) {
    top_ = std::clamp(index, 0, std::max(0, RowCount() - 1));
    Invalidate(true);
}

std::optional<Rect> ListBox::RowRect(int index) const {
    if (index < 0 || index >= RowCount()) return std::nullopt;
    const int top = (index - top_) * item_height_;
    return Rect{0, top, ClientRect().Width(), top + item_height_};
}

unsigned ListBox::StateOf(int index) const {
    unsigned state = index == selection_ ? kItemSelected : 0u;
    if (KeyboardFocus() == this && (index == selection_ || (selection_ < 0 && index == top_))) state |= kItemFocus;
    return state;
}

bool ListBox::OnEraseBackground(Canvas& /*canvas*/) { return true; }

void ListBox::OnPaint(Canvas& canvas) {
    if (rows_.empty()) {
        DrawItem(canvas, ListItem{-1, KeyboardFocus() == this ? kItemFocus : 0u,
                                  Rect{0, 0, ClientRect().Width(), item_height_}});
        return;
    }
    for (int i = top_; i < RowCount(); ++i) {
        const Rect r = *RowRect(i);
        if (r.top >= ClientRect().Height()) break;
        DrawItem(canvas, ListItem{i, StateOf(i), r});
    }
}

void ListBox::OnButtonDown(Point p, unsigned /*state*/) {
    if (KeyboardFocus() != this) SetKeyboardFocus(this);
    if (p.y < 0) return;
    const int index = top_ + p.y / item_height_;
    if (index < RowCount()) SetSelection(index);
}

void ListBox::OnMouseWheel(Point /*p*/, int steps) { SetTopIndex(top_ - steps * kWheelRows); }

void ListBox::OnKeyDown(Key key, unsigned /*modifiers*/) {
    if (key == Key::Up && selection_ > 0) SetSelection(selection_ - 1);
    if (key == Key::Down && selection_ + 1 < RowCount()) SetSelection(selection_ + 1);
}

}  // namespace plat
