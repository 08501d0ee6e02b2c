#pragma once
#include "platform/ui/window.h"

namespace plat {

// Item state bits handed to DrawItem.
enum ItemState : unsigned {
    kItemSelected = 1,  // a button held down with the pointer over it; a selected list row
    kItemFocus = 2,
};

// Notification code of a click (the command's high word).
inline constexpr int kButtonClicked = 0;

// A button whose look is entirely the subclass's: a press captures the
// mouse and shows the pressed look while the pointer stays inside; the
// release inside sends the click to the parent as a command (id, sender).
// A fast second click counts as another click; the button never takes
// the keyboard focus.
class OwnerDrawButton : public Window {
public:
    bool pressed() const { return held_ && inside_; }
    bool held() const { return held_; }

protected:
    virtual void DrawItem(Canvas& canvas, const Rect& rect, unsigned item_state) = 0;

    void OnPaint(Canvas& canvas) override;
    bool OnEraseBackground(Canvas& canvas) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnDoubleClick(Point p, unsigned state) override;
    void OnMouseMove(Point p, unsigned state) override;
    void OnButtonUp(Point p, unsigned state) override;
    void OnCaptureLost() override;

private:
    bool held_ = false;
    bool inside_ = false;
};

}  // namespace plat
