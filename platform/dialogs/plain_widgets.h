#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/controls/list_box.h"
#include "platform/controls/owner_draw_button.h"
#include "platform/gfx/font.h"

namespace plat {

// The plain style of the standard dialogs: grey panels, bevelled buttons,
// black text in the sans face.
namespace plain {
inline constexpr Pixel kPanel = Rgb(212, 208, 200);
inline constexpr Pixel kLight = Rgb(255, 255, 255);
inline constexpr Pixel kShade = Rgb(128, 128, 128);
inline constexpr Pixel kText = Rgb(0, 0, 0);
inline constexpr Pixel kSelection = Rgb(10, 36, 106);
inline constexpr Pixel kTrack = Rgb(236, 233, 226);
inline constexpr int kFontPixels = 12;
const plat::Font& TextFont();
void DrawBevel(Canvas& canvas, const Rect& rect, bool sunken);
}  // namespace plain

// A push button with a caption.
class PlainButton : public OwnerDrawButton {
protected:
    void DrawItem(Canvas& canvas, const Rect& rect, unsigned item_state) override;
};

// One line of text on the panel.
class PlainLabel : public Window {
protected:
    void OnPaint(Canvas& canvas) override;
};

// A list of strings; a double click or Enter activates the selected row.
class PlainList : public ListBox {
public:
    static constexpr int kTextInset = 3;

    // Rows are drawn with '\t' moving to the next stop (pixels from the
    // row's text start; none: the font's default interval).
    void UseTabStops(std::vector<int> stops = {});

    std::function<void(int row)> on_activate;
    std::function<void(int row)> on_select;

protected:
    int MeasureItem() override { return plain::TextFont().Metrics().height + 2; }
    void DrawItem(Canvas& canvas, const ListItem& item) override;
    void DrawScrollBar(Canvas& canvas, const ScrollBarParts& parts) override;
    bool OnEraseBackground(Canvas& canvas) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnDoubleClick(Point p, unsigned state) override;
    void OnKeyDown(Key key, unsigned modifiers) override;
    // Enter opens the selected row; with none it is the dialog's OK.
    bool WantsKey(Key key) const override { return key == Key::Enter && Selection() >= 0; }

private:
    bool tabs_ = false;
    std::vector<int> tab_stops_;
};

}  // namespace plat
