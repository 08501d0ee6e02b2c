/*
 * Shows a modal message box that draws its own caption, text and buttons. The constructor wraps
 * the text and works out the size, ShowMessageBox centres and creates the window, and RunModal
 * dispatches to the handlers. Mouse, command and close handlers all end in Finish, which passes
 * the chosen result to EndModal, and RunModal then returns it. pressed_ is the button held by the
 * mouse, or -1, while highlighted_ is the one the keyboard would pick.
 */
#include "platform/ui/message_box.h"

#include <cstdio>
#include <string>

#include "platform/gfx/blit.h"
#include "platform/gfx/text.h"
#include "platform/ui/input_state.h"
#include "platform/ui/loops.h"
#include "platform/ui/message_box_window.h"
#include "platform/ui/window_system.h"

namespace plat {

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 84;
constexpr int kButtonHeight = 26;
constexpr int kButtonGap = 10;
constexpr int kMaxTextWidth = 480;
constexpr int kMinWidth = 240;

using namespace message_box;

std::string& DefaultCaption() {
    static std::string caption;
    return caption;
}

// Splits at '\n', then wraps each paragraph at spaces to the width.
std::vector<std::string> WrapLines(std::string_view text, const Font& font, int width) {
    // Yields at least one line, even for empty text, and a trailing '\n' adds an empty one: "a\n"
    // gives "a" and "".
    std::vector<std::string> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        std::string_view paragraph = text.substr(start, end == std::string_view::npos ? text.npos : end - start);
        // Drops the '\r' of a "\r\n" line end.
        if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
        std::string line;
        size_t pos = 0;
        while (pos <= paragraph.size()) {
            size_t space = paragraph.find(' ', pos);
            std::string_view word = paragraph.substr(pos, space == paragraph.npos ? paragraph.npos : space - pos);
            std::string candidate = line.empty() ? std::string(word) : line + " " + std::string(word);
            // The test needs a non-empty line, so a word wider than the limit is not split but
            // gets a line of its own, wider than width.
            if (!line.empty() && MeasureText(font, candidate).width > width) {
                lines.push_back(line);
                line = std::string(word);
            } else {
                line = candidate;
            }
            if (space == paragraph.npos) break;
            pos = space + 1;
        }
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

}  // namespace

void SetDefaultCaption(std::string_view caption) { DefaultCaption() = caption; }

MessageBoxWindow::MessageBoxWindow(std::string_view text, std::string_view caption, MessageBoxButtons buttons)
    : font_(Font::Default()), caption_(caption.empty() ? DefaultCaption() : caption), text_(text) {
    switch (buttons) {
    case MessageBoxButtons::Ok: buttons_ = {{"OK", MessageBoxResult::Ok}}; break;
    case MessageBoxButtons::OkCancel:
        buttons_ = {{"OK", MessageBoxResult::Ok}, {"Cancel", MessageBoxResult::Cancel}};
        break;
    case MessageBoxButtons::YesNo: buttons_ = {{"Yes", MessageBoxResult::Yes}, {"No", MessageBoxResult::No}}; break;
    }
    lines_ = WrapLines(text, *font_, kMaxTextWidth);
    int width = kMinWidth;
    for (const std::string& l : lines_) width = std::max(width, MeasureText(*font_, l).width + 2 * kMargin);
    width = std::max(width, MeasureText(*font_, caption_).width + 2 * kMargin);
    // There is one gap fewer than buttons: two take 2 * (84 + 10) - 10 = 178 pixels, or 210 with
    // margins, which is still below kMinWidth.
    int buttons_width = static_cast<int>(buttons_.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    width = std::max(width, buttons_width + 2 * kMargin);
    int line_height = font_->Metrics().height + font_->Metrics().external_leading;
    // OnPaint and ButtonRect lay out the same parts with the same constants, so a change here has
    // to be made there too.
    int height =
        kCaptionHeight + kMargin + static_cast<int>(lines_.size()) * line_height + kMargin + kButtonHeight + kMargin;
    size_ = {width, height};
}

// Centres the row of buttons. In a box 240 wide, two buttons start at (240 - 178) / 2 = 31 and at
// 31 + 94 = 125. Painting and hit testing both use this, so they agree.
Rect MessageBoxWindow::ButtonRect(size_t i) const {
    int count = static_cast<int>(buttons_.size());
    int row = count * (kButtonWidth + kButtonGap) - kButtonGap;
    int left = (size_.width - row) / 2 + static_cast<int>(i) * (kButtonWidth + kButtonGap);
    int top = size_.height - kMargin - kButtonHeight;
    return {left, top, left + kButtonWidth, top + kButtonHeight};
}

bool MessageBoxWindow::OnEraseBackground(Canvas& canvas) {
    Fill(canvas, ClientRect(), kPanel);
    return true;
}

void MessageBoxWindow::OnPaint(Canvas& canvas) {
    Rect all = ClientRect();
    Fill(canvas, {0, 0, all.right, kCaptionHeight}, kCaptionBar);
    int text_top = (kCaptionHeight - font_->Metrics().height) / 2;
    DrawText(canvas, {8, text_top}, caption_, *font_, {kCaptionText});
    int line_height = font_->Metrics().height + font_->Metrics().external_leading;
    int y = kCaptionHeight + kMargin;
    for (const std::string& line : lines_) {
        DrawText(canvas, {kMargin, y}, line, *font_, {kText});
        y += line_height;
    }
    for (size_t i = 0; i < buttons_.size(); ++i) {
        Rect r = ButtonRect(i);
        // A held button looks released while the pointer is off it, which shows that letting go
        // there picks nothing.
        bool down = pressed_ == static_cast<int>(i) && pressed_inside_;
        Fill(canvas, r, kButtonEdge);
        Fill(canvas, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, down ? kButtonPressed : kButtonFace);
        int label_top = r.top + (r.Height() - font_->Metrics().height) / 2 + (down ? 1 : 0);
        DrawText(canvas, {(r.left + r.right) / 2, label_top}, buttons_[i].label, *font_,
                 {kText, std::nullopt, TextAlign::Centre});
        if (static_cast<int>(i) == highlighted_)
            DrawFocusRect(canvas, {r.left + 3, r.top + 3, r.right - 3, r.bottom - 3});
    }
    // A one-pixel frame round the box.
    Fill(canvas, {0, 0, all.right, 1}, kFrame);
    Fill(canvas, {0, all.bottom - 1, all.right, all.bottom}, kFrame);
    Fill(canvas, {0, 0, 1, all.bottom}, kFrame);
    Fill(canvas, {all.right - 1, 0, all.right, all.bottom}, kFrame);
}

int MessageBoxWindow::ButtonAt(Point p) const {
    for (size_t i = 0; i < buttons_.size(); ++i)
        if (ButtonRect(i).Contains(p)) return static_cast<int>(i);
    return -1;
}

// A press also moves the highlight, which stays there if the pointer is released elsewhere. The
// capture brings the release here even from outside the box.
void MessageBoxWindow::OnButtonDown(Point p, unsigned /*state*/) {
    pressed_ = ButtonAt(p);
    if (pressed_ < 0) return;
    pressed_inside_ = true;
    highlighted_ = pressed_;
    CaptureMouse(this);
    Invalidate(false);
}

void MessageBoxWindow::OnMouseMove(Point p, unsigned /*state*/) {
    if (pressed_ < 0) return;
    bool inside = ButtonRect(static_cast<size_t>(pressed_)).Contains(p);
    // Repaints only when the pointer crosses the button's edge, not on each move.
    if (inside != pressed_inside_) {
        pressed_inside_ = inside;
        Invalidate(false);
    }
}

void MessageBoxWindow::OnButtonUp(Point p, unsigned /*state*/) {
    // Copied first, because ReleaseMouse leads to OnCaptureLost, which resets pressed_ to -1.
    int pressed = pressed_;
    if (pressed < 0) return;
    ReleaseMouse();
    if (ButtonRect(static_cast<size_t>(pressed)).Contains(p)) Finish(buttons_[static_cast<size_t>(pressed)].result);
}

// Runs after a normal release as well as when another window takes the capture; in the second case
// the press is dropped without a result.
void MessageBoxWindow::OnCaptureLost() {
    pressed_ = -1;
    pressed_inside_ = false;
    Invalidate(false);
}

void MessageBoxWindow::OnKeyDown(Key key, unsigned /*modifiers*/) {
    int count = static_cast<int>(buttons_.size());
    if (key == Key::Left || key == Key::Right) {
        // Wraps at both ends. Left adds count - 1 to avoid a negative remainder: with two buttons,
        // 0 becomes (0 + 1) % 2 = 1. With one button the highlight stays at 0.
        highlighted_ = (highlighted_ + (key == Key::Right ? 1 : count - 1)) % count;
        Invalidate(false);
    }
}

// kIdOk means the highlighted button, whatever its label, so it can give No. kIdCancel means the
// last button: Cancel, No, or OK when that is the only one.
bool MessageBoxWindow::OnCommand(int id, int /*notification*/, WindowId /*sender*/) {
    if (id == kIdOk) Finish(buttons_[static_cast<size_t>(highlighted_)].result);
    if (id == kIdCancel) Finish(buttons_.back().result);
    return id == kIdOk || id == kIdCancel;
}

void MessageBoxWindow::OnClose() { Finish(buttons_.back().result); }

// Only marks the loop as ended; the window lives on until ShowMessageBox destroys it after
// RunModal returns.
void MessageBoxWindow::Finish(MessageBoxResult result) { EndModal(*this, static_cast<int>(result)); }

MessageBoxResult ShowMessageBox(std::string_view text, std::string_view caption, MessageBoxButtons buttons) {
    // With no window system nobody can answer, so the text goes to stderr and the affirmative
    // result is returned at once.
    if (!WindowSystemRunning()) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
        return buttons == MessageBoxButtons::YesNo ? MessageBoxResult::Yes : MessageBoxResult::Ok;
    }
    MessageBoxWindow box(text, caption, buttons);
    Size desktop = DesktopSize();
    Size size = box.PreferredSize();
    Point at{(desktop.width - size.width) / 2, (desktop.height - size.height) / 2};
    // A box that cannot be created counts as cancelled, whichever buttons were asked for.
    if (!box.Create({nullptr, Rect::FromSize(at, size), 0, box.Caption(), kStyleDialog}))
        return MessageBoxResult::Cancel;
    auto result = static_cast<MessageBoxResult>(RunModal(box));
    box.Destroy();
    return result;
}

}  // namespace plat
