#pragma once
#include "platform/ui/headless.h"
#include "platform/ui/keys.h"

namespace testsupport {

// A key as the display reports it: the key, its modifiers and the character
// it types (a control character with Ctrl held).
struct KeyPress {
    const char* name;
    plat::Key key;
    unsigned modifiers;
    int character;
};

inline constexpr KeyPress kCtrlH{"Ctrl+H", plat::Key::H, plat::kModControl, 8};
inline constexpr KeyPress kBackspace{"Backspace", plat::Key::Backspace, 0, 8};
inline constexpr KeyPress kCtrlM{"Ctrl+M", plat::Key::M, plat::kModControl, 13};
inline constexpr KeyPress kCtrlR{"Ctrl+R", plat::Key::R, plat::kModControl, 18};
inline constexpr KeyPress kCtrlS{"Ctrl+S", plat::Key::S, plat::kModControl, 19};
inline constexpr KeyPress kEnter{"Enter", plat::Key::Enter, 0, 13};
inline constexpr KeyPress kEscape{"Escape", plat::Key::Escape, 0, 27};
inline constexpr KeyPress kPlainH{"H", plat::Key::H, 0, 'h'};

inline void Type(plat::HeadlessSession& session, const KeyPress& p) {
    session.PressKey(p.key, p.modifiers, p.character);
}

}  // namespace testsupport
