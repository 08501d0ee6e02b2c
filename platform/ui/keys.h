#pragma once
#include <cstdint>

namespace plat {

// Key codes. Letters and digits are their upper-case ASCII codes and the
// keys that produce a control character carry that character's code, so
// that components can name keys by the numbers they use.
enum class Key : uint16_t {
    None = 0,
    Cancel = 3,  // Ctrl+Break
    Backspace = 8,
    Tab = 9,
    Enter = 13,
    Escape = 27,
    Space = 32,
    Digit0 = '0',
    Digit9 = '9',
    A = 'A',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Left = 0x100,
    Right,
    Up,
    Down,
    Home,
    End,
    PageUp,
    PageDown,
    Insert,
    Delete,
    F1 = 0x120,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    Shift = 0x140,
    Control,
    Alt,
    Other = 0x1FF,
};

// Modifier bits of key and mouse messages.
enum Modifier : unsigned {
    kModShift = 1,
    kModControl = 2,
    kModAlt = 4,
};

// Mouse state bits carried by mouse messages (wparam).
enum MouseState : unsigned {
    kMouseLeftDown = 1,
    kMouseShift = 4,
    kMouseControl = 8,
};

}  // namespace plat
