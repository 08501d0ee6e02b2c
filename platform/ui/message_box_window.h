#pragma once
#include <string>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/pixel.h"
#include "platform/ui/message_box.h"
#include "platform/ui/window.h"

namespace plat {

// The message box's look, which tests check the screen against.
namespace message_box {
inline constexpr int kCaptionHeight = 24;
inline constexpr Pixel kPanel = Rgb(238, 238, 236);
inline constexpr Pixel kFrame = Rgb(70, 70, 74);
inline constexpr Pixel kCaptionBar = Rgb(54, 74, 112);
inline constexpr Pixel kCaptionText = Rgb(255, 255, 255);
inline constexpr Pixel kText = Rgb(20, 20, 24);
inline constexpr Pixel kButtonFace = Rgb(222, 222, 220);
inline constexpr Pixel kButtonPressed = Rgb(186, 190, 198);
inline constexpr Pixel kButtonEdge = Rgb(110, 110, 116);
}  // namespace message_box

// The window of a message box: caption bar, text lines and a row of buttons,
// all drawn by the window itself.
class MessageBoxWindow final : public Window {
public:
    MessageBoxWindow(std::string_view text, std::string_view caption, MessageBoxButtons buttons);
    // Size the box needs for its text and buttons.
    Size PreferredSize() const { return size_; }
    // Rectangle of button i, client coordinates (for tests and the e2e run).
    Rect ButtonRect(size_t i) const;
    size_t ButtonCount() const { return buttons_.size(); }
    // The question or notice it shows, and its title (for tests).
    const std::string& Text() const { return text_; }
    const std::string& Caption() const { return caption_; }

protected:
    bool OnEraseBackground(Canvas& canvas) override;
    void OnPaint(Canvas& canvas) override;
    void OnButtonDown(Point p, unsigned state) override;
    void OnMouseMove(Point p, unsigned state) override;
    void OnButtonUp(Point p, unsigned state) override;
    void OnKeyDown(Key key, unsigned modifiers) override;
    bool OnCommand(int id, int notification, WindowId sender) override;
    void OnCaptureLost() override;
    void OnClose() override;

private:
    struct Button {
        std::string label;
        MessageBoxResult result;
    };
    int ButtonAt(Point p) const;
    void Finish(MessageBoxResult result);

    FontRef font_;
    std::string caption_;
    std::string text_;
    std::vector<std::string> lines_;
    std::vector<Button> buttons_;
    Size size_;
    int highlighted_ = 0;
    int pressed_ = -1;  // button held down, or -1
    bool pressed_inside_ = false;
};

}  // namespace plat
