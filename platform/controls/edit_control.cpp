/*
 * A single-line text field whose state is the window text plus two positions, anchor_ and caret_,
 * which are equal when nothing is selected. Keys and the mouse move these positions, while typing
 * and deleting go through ReplaceSelection, which checks the width, stores the text and tells the
 * parent. Positions count gaps between bytes, from 0 to the text length, and Clamp brings them
 * back into that range before they index anything. RestartBlink ends most changes, since it both
 * shows the caret and asks for a repaint.
 */
#include "platform/controls/edit_control.h"

#include <algorithm>

#include "platform/gfx/blit.h"
#include "platform/gfx/text.h"
#include "platform/ui/input_state.h"
#include "platform/ui/window_system.h"

namespace plat {
namespace {

// Punctuation counts as part of a word, so a double click takes a host name with its dots whole.
bool IsWordChar(char c) { return c != ' ' && c != '\t'; }

}  // namespace

bool EditControl::CreateEdit(const WindowParams& params, FontRef font) {
    font_ = std::move(font);
    // Taken from params, as the window text does not exist until Create has run.
    caret_ = anchor_ = static_cast<int>(params.text.size());
    return Create(params);
}

// Sends no kEditChanged, unlike typing, so a parent that sets the text is not notified of its own
// change.
void EditControl::SetEditText(const std::string& text) {
    SetText(text);
    caret_ = anchor_ = static_cast<int>(text.size());
    Invalidate(true);
}

void EditControl::SetSelection(int anchor, int caret) {
    anchor_ = anchor;
    caret_ = caret;
    Clamp();
    Invalidate(true);
}

// Gives one more place than there are characters: advances of 6 and 4 give 0, 6, 10. The bytes are
// read as unsigned, so those above 127 do not become negative glyph numbers.
std::vector<int> EditControl::CaretPlaces(std::string_view shown) const {
    std::vector<int> places{0};
    for (unsigned char c : shown) places.push_back(places.back() + font_->GlyphFor(c).advance);
    return places;
}

int EditControl::TextWidth(std::string_view shown) const { return MeasureText(*font_, shown).width; }

std::string EditControl::Shown() const { return Masked() ? std::string(Text().size(), kMaskCharacter) : Text(); }

void EditControl::Clamp() {
    const int n = static_cast<int>(Text().size());
    caret_ = std::clamp(caret_, 0, n);
    anchor_ = std::clamp(anchor_, 0, n);
}

int EditControl::IndexAt(int x) const {
    const std::vector<int> places = CaretPlaces(Shown());
    int best = 0;
    // The nearest gap wins, and the left one on a tie. With places 0, 6, 10 and the margin of 1, x
    // = 5 is nearest to the gap at 7 and gives 1, while x = 4 lies midway and gives 0.
    for (int i = 0; i < static_cast<int>(places.size()); ++i)
        if (std::abs(places[i] + kMargin - x) < std::abs(places[best] + kMargin - x)) best = i;
    return best;
}

// Nothing to erase, as OnPaint fills the whole client area itself.
bool EditControl::OnEraseBackground(Canvas& /*canvas*/) { return true; }

void EditControl::OnPaint(Canvas& canvas) {
    // The window text can be set without going through this class's caret handling, so the
    // positions are checked before they index places.
    Clamp();
    const EditColours colours = Colours();
    Fill(canvas, ClientRect(), colours.background);
    const std::string shown = Shown();
    const std::vector<int> places = CaretPlaces(shown);
    const int height = font_->Metrics().height;
    const int top = (ClientRect().Height() - height) / 2;
    const int begin = SelectionStart(), end = SelectionEnd();
    // The selection is highlighted only while the focus is in this window or one below it;
    // otherwise the text is drawn plain and the selection is kept.
    if (begin == end || !IsSelfOrAncestorOf(KeyboardFocus())) {
        DrawText(canvas, {kMargin, top}, shown, *font_, TextStyle(colours.text));
    } else {
        const std::string_view all(shown);
        DrawText(canvas, {kMargin, top}, all.substr(0, static_cast<size_t>(begin)), *font_, TextStyle(colours.text));
        Fill(canvas, Rect{kMargin + places[begin], top, kMargin + places[end], top + height}, Rgb(0, 0, 128));
        DrawText(canvas, {kMargin + places[begin], top}, all.substr(begin, end - begin), *font_,
                 TextStyle(Rgb(255, 255, 255)));
        DrawText(canvas, {kMargin + places[end], top}, all.substr(static_cast<size_t>(end)), *font_,
                 TextStyle(colours.text));
    }
    if (caret_on_) {
        const int x = kMargin + places[caret_];
        Fill(canvas, Rect{x, top, x + 1, top + height}, colours.text);
    }
}

// Accepts a position one step outside the text, as Left at 0 passes -1 and Clamp makes it 0.
// Without extend the anchor follows, which drops the selection.
void EditControl::MoveCaret(int to, bool extend) {
    caret_ = to;
    if (!extend) anchor_ = to;
    Clamp();
    RestartBlink();
}

void EditControl::OnKeyDown(Key key, unsigned modifiers) {
    const bool shift = (modifiers & kModShift) != 0;
    const int n = static_cast<int>(Text().size());
    switch (key) {
    case Key::Left: MoveCaret(caret_ - 1, shift); break;
    case Key::Right: MoveCaret(caret_ + 1, shift); break;
    case Key::Home: MoveCaret(0, shift); break;
    case Key::End: MoveCaret(n, shift); break;
    case Key::Delete:
        if (ReadOnly()) return SoundWarning();
        if (anchor_ == caret_) {
            if (caret_ >= n) return;
            // With nothing selected, the next character is selected first, so that one path does
            // the removal; Backspace does the same with the character before.
            anchor_ = caret_ + 1;
        }
        ReplaceSelection("");
        break;
    default: break;
    }
}

void EditControl::OnChar(int character) {
    if (character == 8) {  // Backspace
        if (ReadOnly()) return SoundWarning();
        if (anchor_ == caret_) {
            if (caret_ == 0) return;
            anchor_ = caret_ - 1;
        }
        ReplaceSelection("");
        return;
    }
    // Comes before the read-only test, so control characters are ignored without a warning sound.
    // Codes from 128 to 255 are stored as one byte.
    if (character < 32 || character == 127 || character > 255) return;
    if (ReadOnly()) return SoundWarning();
    ReplaceSelection(std::string(1, static_cast<char>(character)));
}

void EditControl::ReplaceSelection(const std::string& with) {
    Clamp();
    const int begin = SelectionStart(), end = SelectionEnd();
    std::string text = Text();
    text.replace(static_cast<size_t>(begin), static_cast<size_t>(end - begin), with);
    // Built from the new text, since Shown would still give the old one.
    const std::string shown = Masked() ? std::string(text.size(), kMaskCharacter) : text;
    // Deleting is exempt, so a text made too wide by SetEditText can still be shortened. In a
    // client 100 wide, typed text may measure up to 98. A refusal leaves text and selection as
    // they were.
    if (!with.empty() && TextWidth(shown) + 2 * kMargin > ClientRect().Width()) return SoundWarning();
    SetText(text);
    caret_ = anchor_ = begin + static_cast<int>(with.size());
    RestartBlink();
    // Comes last, so the parent's handler finds the new text and caret in place.
    Changed();
}

void EditControl::Changed() {
    if (Parent()) Parent()->Send(msg::kCommand, CommandParam(ControlId(), kEditChanged), Handle());
}

void EditControl::OnButtonDown(Point p, unsigned state) {
    // The focus comes first because RestartBlink, called by MoveCaret, shows the caret only in the
    // focused window.
    if (KeyboardFocus() != this) SetKeyboardFocus(this);
    MoveCaret(IndexAt(p.x), (state & kMouseShift) != 0);
    dragging_ = true;
    CaptureMouse(this);
}

void EditControl::OnMouseMove(Point p, unsigned /*state*/) {
    if (!dragging_) return;
    // The anchor stays where the button went down, so the selection can grow to either side.
    MoveCaret(IndexAt(p.x), true);
}

void EditControl::OnButtonUp(Point /*p*/, unsigned /*state*/) {
    if (!dragging_) return;
    dragging_ = false;
    if (MouseCaptor() == this) ReleaseMouse();
}

void EditControl::OnDoubleClick(Point p, unsigned /*state*/) {
    const std::string& text = Text();
    // Both ends start at the clicked gap and move outwards: in "ab cd" a click at 4 selects 3 to
    // 5. Between two spaces they do not move and nothing is selected.
    int begin = std::min(IndexAt(p.x), static_cast<int>(text.size()));
    int end = begin;
    while (begin > 0 && IsWordChar(text[static_cast<size_t>(begin - 1)])) --begin;
    while (end < static_cast<int>(text.size()) && IsWordChar(text[static_cast<size_t>(end)])) ++end;
    anchor_ = begin;
    caret_ = end;
    RestartBlink();
}

void EditControl::RestartBlink() {
    caret_on_ = KeyboardFocus() == this;
    // Started anew on each move, so the caret stays visible for a full interval while it is being
    // moved.
    if (caret_on_) StartTimer(kCaretTimer, kCaretBlinkMs);
    Invalidate(true);
}

void EditControl::OnSetFocus() { RestartBlink(); }

void EditControl::OnKillFocus() {
    StopTimer(kCaretTimer);
    caret_on_ = false;
    // Ends a drag as well, so later mouse moves do not change the selection.
    dragging_ = false;
    Invalidate(true);
}

void EditControl::OnTimer(int timer_id) {
    if (timer_id != kCaretTimer) return;
    // Without the focus this can only turn the caret off.
    caret_on_ = !caret_on_ && KeyboardFocus() == this;
    Invalidate(true);
}

}  // namespace plat
