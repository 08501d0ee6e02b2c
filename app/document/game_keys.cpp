/*
 * Builds the table that turns typed control characters and the Enter key into commands. Each
 * character code is its letter's place in the alphabet: H is the 8th letter, so Ctrl+H types 8.
 */
#include "app/document/game_keys.h"

#include "app/document/command_ids.h"
#include "platform/ui/keys.h"

namespace app {

namespace {

constexpr int kCtrlH = 8;  // also Backspace
constexpr int kCtrlM = 13;
constexpr int kCtrlR = 18;
constexpr int kCtrlS = 19;

}  // namespace

plat::AcceleratorTable GameKeys() {
    using Kind = plat::Accelerator::Kind;
    return {
        {Kind::Character, kCtrlH, 0, cmd::kGiveHint},
        {Kind::Character, kCtrlM, 0, cmd::kPrivateMessage},
        {Kind::Character, kCtrlR, 0, cmd::kGiveUp},
        {Kind::Character, kCtrlS, 0, cmd::kRemind},
        {Kind::Key, static_cast<int>(plat::Key::Enter), 0, cmd::kEnterKey},
    };
}

}  // namespace app
