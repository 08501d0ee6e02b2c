#pragma once
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// The new-game choice. Each choice ends the dialog with its button's id;
// NEW_CANCEL (or Escape) with IDCANCEL.
class CNewGameDialog : public tk::CSkinDialog {
public:
    static constexpr const char* kScript = "new_game";
    enum Choice { kPlayBlack = 2000, kPlayWhite = 2001, kNetworkGame = 2003, kTwoPlayers = 2004 };

    CNewGameDialog(plat::Point origin, plat::Window* frame) : CSkinDialog(kScript, origin, frame, false, 1) {}
};

}  // namespace app
