#include "app/board/display.h"
#include "app/dialogs/position_edit_dialog.h"
#include "app/document/chess.h"
#include "app/face/clock.h"

namespace app {

void Chess::OnPositionCentre() {
    CPositionEditDlg dialog(*this, dynamic_cast<const Display*>(display), Frame().FaceOrigin(), GetMainFrame());
    switch (dialog.DoModal()) {
    case CPositionEditDlg::kStart:
        // The board first: the new game record starts from it.
        board = dialog.StartingPosition();
        board.Recompute();
        SetSlotsOpenCentre(true);
        StartLoadedPosition();
        break;
    case CPositionEditDlg::kQuickLoad:
        SetSlotsOpenCentre(false);
        OnLoadBoard();
        break;
    case CPositionEditDlg::kQuickSave: {
        SetSlotsOpenCentre(false);
        // Only the slot takes the edited position: the game goes on.
        engine::Board edited = dialog.Playable(dialog.board.SideToMove());
        edited.Recompute();
        SavePositionToSlots(edited);
        break;
    }
    default: break;
    }
}

}  // namespace app
