#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/ui/window.h"

namespace plat {

// Notification codes of an edit (the command's high word), sent to the parent.
inline constexpr int kEditChanged = 0x0300;

// Edit styles on top of the window styles.
enum EditStyle : unsigned {
    kEditReadOnly = 0x10000,
    kEditMasked = 0x20000,  // shows kMaskCharacter for every character
};
inline constexpr char kMaskCharacter = '*';
inline constexpr int kCaretTimer = 0x7EC1;
inline constexpr int kCaretBlinkMs = 530;

struct EditColours {
    Pixel text = Rgb(0, 0, 0);
    Pixel background = Rgb(255, 255, 255);
};

// A single-line edit without border or horizontal scrolling: text that would
// not fit the client width is refused. Caret, selection by keys and mouse,
// a double click selects a word. The text is the window text.
class EditControl : public Window {
public:
    bool CreateEdit(const WindowParams& params, FontRef font);
    void SetFont(FontRef font) { font_ = std::move(font); }
    const plat::Font& GetFont() const { return *font_; }
    void SetReadOnly(bool on) { SetStyleFlag(kEditReadOnly, on); }
    bool ReadOnly() const { return (Style() & kEditReadOnly) != 0; }
    bool Masked() const { return (Style() & kEditMasked) != 0; }

    // Replaces the text (not limited by the width) and puts the caret at its end.
    void SetEditText(const std::string& text);
    int CaretIndex() const { return caret_; }
    int SelectionStart() const { return std::min(anchor_, caret_); }
    int SelectionEnd() const { return std::max(anchor_, caret_); }
    void SetSelection(int anchor, int caret);
    bool CaretVisible() const { return caret_on_; }

protected:
    // Colours of the next paint; the default is black on white.
    virtual EditColours Colours() { return {}; }

    bool OnEraseBackground(Canvas& canvas) override;
    void OnPaint(Canvas& canvas) override;
    void OnKeyDown(Key key, unsigned modifiers) override;
    void OnChar(int character) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnMouseMove(Point p, unsigned state) override;
    void OnButtonUp(Point p, unsigned state) override;
    void OnDoubleClick(Point p, unsigned state) override;
    void OnSetFocus() override;
    void OnKillFocus() override;
    void OnTimer(int timer_id) override;

    // The characters as shown (masked or not).
    std::string Shown() const;

private:
    static constexpr int kMargin = 1;
    std::vector<int> CaretPlaces(std::string_view shown) const;
    int TextWidth(std::string_view shown) const;
    int IndexAt(int x) const;
    void Clamp();
    void ReplaceSelection(const std::string& with);
    void MoveCaret(int to, bool extend);
    void Changed();
    void RestartBlink();

    FontRef font_ = plat::Font::Default();
    int caret_ = 0;
    int anchor_ = 0;
    bool caret_on_ = false;
    bool dragging_ = false;
};

}  // namespace plat
