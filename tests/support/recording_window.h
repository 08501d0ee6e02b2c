/*
 * Turns the events a window receives into lines of text in a log that several windows can share,
 * so a test can compare the exact order across them. Each handler writes its line first and only
 * then runs its hook, if one is set, so whatever the hook sets off is logged after the event that
 * caused it. The base class still erases the background.
 */
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace plat::testing {

// A window that writes what it receives into a shared log, for tests of
// ordering and routing. Hooks let a test act inside a handler.
class RecordingWindow : public Window {
public:
    // The log is borrowed and written without a null check, so it must be valid and outlive every
    // event the window can still receive.
    explicit RecordingWindow(std::string name, std::vector<std::string>* log) : name_(std::move(name)), log_(log) {}

    std::function<void(int)> on_timer;
    std::function<bool(int)> on_command;
    std::function<void(const Message&)> on_message;
    std::function<void(Canvas&)> on_paint;
    std::function<void(Point)> on_button_down;
    std::function<void(Point)> on_button_up;
    std::function<void(Point)> on_mouse_move;
    bool want_keys = false;

    // The name in front tells windows apart: timer 3 on a window named "w" gives "w:timer3".
    void Note(const std::string& what) { log_->push_back(name_ + ":" + what); }

protected:
    void OnTimer(int id) override {
        Note("timer" + std::to_string(id));
        if (on_timer) on_timer(id);
    }
    bool OnCommand(int id, int, WindowId) override {
        Note("command" + std::to_string(id));
        // Without a hook the command counts as handled; a hook that returns false reports it as
        // not handled.
        return on_command ? on_command(id) : true;
    }
    intptr_t OnMessage(const Message& m) override {
        Note("message" + std::to_string(m.code));
        if (on_message) on_message(m);
        return 0;
    }
    bool OnEraseBackground(Canvas& c) override {
        Note("erase");
        return Window::OnEraseBackground(c);
    }
    void OnPaint(Canvas& c) override {
        Note("paint");
        if (on_paint) on_paint(c);
    }
    void OnMouseMove(Point p, unsigned) override {
        Note("move" + Coords(p));
        if (on_mouse_move) on_mouse_move(p);
    }
    void OnButtonDown(Point p, unsigned) override {
        Note("down" + Coords(p));
        if (on_button_down) on_button_down(p);
    }
    void OnButtonUp(Point p, unsigned) override {
        Note("up" + Coords(p));
        if (on_button_up) on_button_up(p);
    }
    void OnDoubleClick(Point p, unsigned) override { Note("dblclick" + Coords(p)); }
    // Keys are logged by the number of their enum value, not by character, so expected lines must
    // be built the same way.
    void OnKeyDown(Key k, unsigned) override { Note("key" + std::to_string(int(k))); }
    void OnChar(int c) override { Note("char" + std::to_string(c)); }
    void OnAltKeyDown(Key k, unsigned) override { Note("altkey" + std::to_string(int(k))); }
    void OnAltChar(int c) override { Note("altchar" + std::to_string(c)); }
    void OnDestroy() override { Note("destroy"); }
    void OnSetFocus() override { Note("setfocus"); }
    void OnKillFocus() override { Note("killfocus"); }
    void OnCaptureLost() override { Note("capturelost"); }
    bool WantsKey(Key) const override { return want_keys; }

private:
    // Gives a point without spaces, so a press at x 3, y 4 on "w" reads "w:down(3,4)".
    static std::string Coords(Point p) { return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")"; }

    std::string name_;
    std::vector<std::string>* log_;
};

}  // namespace plat::testing
