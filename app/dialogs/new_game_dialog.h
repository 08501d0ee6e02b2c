#pragma once
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// The new-game choice. Each choice ends the dialog with its button's id
// (cmd::kChoiceBlack, ...); NEW_CANCEL (or Escape) with IDCANCEL.
class CNewGameDialog : public tk::CSkinDialog {
public:
    static constexpr const char* kScript = "new_game";
    CNewGameDialog(plat::Point origin, plat::Window* frame) : CSkinDialog(kScript, origin, frame, false, 1) {}
};

}  // namespace app
