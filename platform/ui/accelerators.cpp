/*
 * Turns key and character messages into commands by searching one shared table. The owner is
 * stored as a handle and looked up again for each message; when no window is found, nothing
 * matches.
 */
#include "platform/ui/accelerators.h"

#include "platform/ui/detail/tree.h"

namespace plat {

using detail::S;

void SetAccelerators(Window& owner, AcceleratorTable table) {
    auto& s = S();
    s.accelerator_owner = owner.Handle();
    s.accelerators = std::move(table);
}

void ClearAccelerators() {
    auto& s = S();
    s.accelerator_owner = kNoWindow;
    s.accelerators.clear();
}

bool ApplyAccelerators(const Message& m) {
    auto& s = S();
    Window* owner = WindowFromId(s.accelerator_owner);
    Window* target = WindowFromId(m.window);
    if (!owner || !target || !owner->IsSelfOrAncestorOf(target)) return false;
    if (!owner->IsEnabled() || !owner->TopLevel()->IsEnabled()) return false;
    bool key = m.code == msg::kKeyDown || m.code == msg::kAltKeyDown;
    bool character = m.code == msg::kChar || m.code == msg::kAltChar;
    if (!key && !character) return false;
    constexpr unsigned kModifierMask = kModShift | kModControl | kModAlt;
    for (const Accelerator& a : s.accelerators) {
        // Modifiers must be equal after masking: a Control entry does not fire on Control+Shift.
        // Character entries ignore modifiers.
        bool hit = a.kind == Accelerator::Kind::Key
                       ? key && static_cast<int>(m.wparam) == a.code && (m.modifiers & kModifierMask) == a.modifiers
                       : character && static_cast<int>(m.wparam) == a.code;
        if (!hit) continue;
        // The first match wins. The loop must end here, since a command handler may call
        // SetAccelerators and replace the vector being walked.
        owner->Send(msg::kCommand, CommandParam(a.command));
        return true;
    }
    return false;
}

}  // namespace plat
