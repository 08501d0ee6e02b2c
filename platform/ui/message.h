#pragma once
#include <cstdint>

#include "platform/gfx/geometry.h"
#include "platform/ui/keys.h"

namespace plat {

// Windows are named by handles that are never reused, so a message for a
// window that died meanwhile is dropped instead of reaching a stranger.
using WindowId = uint32_t;
constexpr WindowId kNoWindow = 0;

using MessageCode = uint32_t;

// Message codes of the window system. Components define their own codes
// from msg::kFirstUser up; those that reach windows of other components:
// kFirstUser + 29 (offer shown), + 200 (media mode), + 0x115 (skinned
// scroll bar), 4000 (skinned edit done).
namespace msg {
constexpr MessageCode kNull = 0;
constexpr MessageCode kDestroy = 0x02;
constexpr MessageCode kClose = 0x03;
constexpr MessageCode kQuit = 0x04;
constexpr MessageCode kPaint = 0x05;
constexpr MessageCode kSetFocus = 0x07;
constexpr MessageCode kKillFocus = 0x08;
constexpr MessageCode kCaptureLost = 0x09;
constexpr MessageCode kAppActivate = 0x0A;  // wparam 1 active, 0 inactive
constexpr MessageCode kCommand = 0x10;      // wparam: see CommandParam; lparam: sender WindowId
constexpr MessageCode kTimer = 0x11;        // wparam: timer id
constexpr MessageCode kMouseMove = 0x20;    // point: client coordinates; wparam: MouseState bits
constexpr MessageCode kButtonDown = 0x21;
constexpr MessageCode kButtonUp = 0x22;
constexpr MessageCode kDoubleClick = 0x23;
constexpr MessageCode kMouseWheel = 0x24;  // lparam: steps, positive away from the user
constexpr MessageCode kKeyDown = 0x30;     // wparam: Key; modifiers
constexpr MessageCode kKeyUp = 0x31;
constexpr MessageCode kChar = 0x32;        // wparam: the character byte (code page 1252)
constexpr MessageCode kAltKeyDown = 0x33;  // key-down with Alt held
constexpr MessageCode kAltChar = 0x34;
constexpr MessageCode kFirstUser = 0x400;
}  // namespace msg

struct Message {
    Message() = default;
    Message(WindowId target, MessageCode message_code, uintptr_t w = 0, intptr_t l = 0)
        : window(target), code(message_code), wparam(w), lparam(l) {}

    WindowId window = kNoWindow;  // kNoWindow: a message for the thread
    MessageCode code = msg::kNull;
    uintptr_t wparam = 0;
    intptr_t lparam = 0;
    Point point;             // mouse messages: client coordinates, may be negative
    unsigned modifiers = 0;  // key and mouse messages: Modifier bits
    int character = -1;      // key-down: the character it types, for translation
    int64_t time = 0;        // clock milliseconds at retrieval
    uint32_t fd_watch = 0;   // file-descriptor notifications: the watch that fired
};

// A command's wparam: the control or command id in the low 16 bits and the
// notification code in the high 16 bits, so notifications never look like
// bare commands.
constexpr uintptr_t CommandParam(int id, int notification = 0) {
    return (static_cast<uintptr_t>(notification & 0xFFFF) << 16) | static_cast<uintptr_t>(id & 0xFFFF);
}
constexpr int CommandIdOf(uintptr_t wparam) { return static_cast<int>(wparam & 0xFFFF); }
constexpr int CommandNotificationOf(uintptr_t wparam) { return static_cast<int>((wparam >> 16) & 0xFFFF); }

// Standard command ids of dialogs.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

}  // namespace plat
