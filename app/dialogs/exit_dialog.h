#pragma once
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// "Leave the game?": OK_EXIT ends it with IDOK, CANCEL_EXIT (or Escape)
// with IDCANCEL.
class CExitDialog : public tk::CSkinDialog {
public:
    static constexpr const char* kScript = "exit";
    CExitDialog(plat::Point origin, plat::Window* frame) : CSkinDialog(kScript, origin, frame, false, 1) {}
};

}  // namespace app
