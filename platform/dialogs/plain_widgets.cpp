/*
 * Paints the plain dialog controls and turns list input into callbacks. Button, label and list
 * rows share one font and one palette, and buttons, scroll bar boxes and thumb share the same
 * bevel. The list leaves selection to ListBox: its handlers call the base first, then compare or
 * read Selection() to decide whether to report. Both callbacks may be unset, so each is tested
 * before it is called.
 */
#include "platform/dialogs/plain_widgets.h"

#include "platform/gfx/blit.h"
#include "platform/gfx/text.h"

namespace plat {

const plat::Font& plain::TextFont() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const FontRef font = plat::Font::FromPixels("DejaVu Sans", kFontPixels);
    return *font;
}

// Right and bottom are exclusive, hence the - 1. The last two strips paint over the ends of the
// first two, so the top right and bottom left corners take the bottom_right colour.
void plain::DrawBevel(Canvas& canvas, const Rect& r, bool sunken) {
    const Pixel top_left = sunken ? kShade : kLight;
    const Pixel bottom_right = sunken ? kLight : kShade;
    Fill(canvas, Rect{r.left, r.top, r.right, r.top + 1}, top_left);
    Fill(canvas, Rect{r.left, r.top, r.left + 1, r.bottom}, top_left);
    Fill(canvas, Rect{r.left, r.bottom - 1, r.right, r.bottom}, bottom_right);
    Fill(canvas, Rect{r.right - 1, r.top, r.right, r.bottom}, bottom_right);
}

void PlainButton::DrawItem(Canvas& canvas, const Rect& rect, unsigned item_state) {
    const bool down = (item_state & kItemSelected) != 0;
    Fill(canvas, rect, plain::kPanel);
    plain::DrawBevel(canvas, rect, down);
    const plat::Font& font = plain::TextFont();
    const int shift = down ? 1 : 0;
    const Size size = MeasureText(font, Text());
    // Centres the caption: 30 pixels of text in a 75 pixel button start at (75 - 30) / 2 = 22, or
    // at 23 while pressed, so the text moves with the sunken bevel.
    DrawText(canvas, {(rect.Width() - size.width) / 2 + shift, (rect.Height() - size.height) / 2 + shift}, Text(), font,
             TextStyle(plain::kText));
}

void PlainLabel::OnPaint(Canvas& canvas) {
    const plat::Font& font = plain::TextFont();
    DrawText(canvas, {0, (ClientRect().Height() - font.Metrics().height) / 2}, Text(), font, TextStyle(plain::kText));
}

// Uses the colour of unselected rows, so the space below the last row looks like part of the list.
bool PlainList::OnEraseBackground(Canvas& canvas) {
    Fill(canvas, ClientRect(), plain::kLight);
    return true;
}

void PlainList::UseTabStops(std::vector<int> stops) {
    // A flag of its own, because an empty stop list is a valid setting and cannot stand for "no
    // tabs".
    tabs_ = true;
    tab_stops_ = std::move(stops);
    Invalidate(true);
}

void PlainList::DrawItem(Canvas& canvas, const ListItem& item) {
    const bool selected = (item.state & kItemSelected) != 0;
    Fill(canvas, item.rect, selected ? plain::kSelection : plain::kLight);
    const std::string text = RowText(item.index);
    // The one pixel above the text is half of the 2 that MeasureItem adds to the font height.
    const Point at{item.rect.left + kTextInset, item.rect.top + 1};
    const TextStyle style(selected ? plain::kLight : plain::kText);
    if (tabs_)
        DrawTabbedText(canvas, at, text, plain::TextFont(), style, tab_stops_);
    else if (!text.empty())
        DrawText(canvas, at, text, plain::TextFont(), style);
    // Must come last: the frame inverts pixels already drawn, and the row fill would wipe it out.
    if (item.state & kItemFocus) DrawFocusRect(canvas, item.rect);
}

namespace {

// A small solid triangle pointing up or down, centred in the box.
void DrawArrow(Canvas& canvas, const Rect& box, bool up, Pixel colour) {
    constexpr int kHalfWidth = 4;
    const int cx = box.left + box.Width() / 2;
    const int top = box.top + (box.Height() - kHalfWidth) / 2;
    for (int row = 0; row < kHalfWidth; ++row) {
        // A row is 2 * half + 1 pixels wide, so the four rows measure 1, 3, 5, 7 pointing up and
        // 7, 5, 3, 1 pointing down.
        const int half = up ? row : kHalfWidth - 1 - row;
        Fill(canvas, Rect{cx - half, top + row, cx + half + 1, top + row + 1}, colour);
    }
}

}  // namespace

void PlainList::DrawScrollBar(Canvas& canvas, const ScrollBarParts& parts) {
    // The track goes first because the buttons and the thumb are painted over it.
    Fill(canvas, parts.track, plain::kTrack);
    const Pixel arrow = parts.enabled ? plain::kText : plain::kShade;
    for (const Rect& box : {parts.up, parts.down}) {
        Fill(canvas, box, plain::kPanel);
        plain::DrawBevel(canvas, box, false);
    }
    DrawArrow(canvas, parts.up, true, arrow);
    DrawArrow(canvas, parts.down, false, arrow);
    // Without this test a thumb of no height would still leave lines, as the bevel strips are one
    // pixel thick whatever the height.
    if (parts.thumb.Height() > 0) {
        Fill(canvas, parts.thumb, plain::kPanel);
        plain::DrawBevel(canvas, parts.thumb, false);
    }
}

void PlainList::OnButtonDown(Point p, unsigned state) {
    const int before = Selection();
    ListBox::OnButtonDown(p, state);
    // Pressing the row that is already selected reports nothing, nor does a press that leaves no
    // row selected.
    if (Selection() != before && Selection() >= 0 && on_select) on_select(Selection());
}

void PlainList::OnDoubleClick(Point p, unsigned state) {
    // Calls the base handler directly, so a selection changed here reaches on_activate but not
    // on_select.
    ListBox::OnButtonDown(p, state);
    if (OnScrollBar(p)) return;
    if (Selection() >= 0 && on_activate) on_activate(Selection());
}

void PlainList::OnKeyDown(Key key, unsigned modifiers) {
    // Enter ends here even with no row selected; ListBox does not see it.
    if (key == Key::Enter) {
        if (Selection() >= 0 && on_activate) on_activate(Selection());
        return;
    }
    const int before = Selection();
    ListBox::OnKeyDown(key, modifiers);
    if (Selection() != before && on_select) on_select(Selection());
}

}  // namespace plat
