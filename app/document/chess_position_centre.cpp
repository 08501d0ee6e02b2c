#include "app/board/display.h"
#include "app/dialogs/position_edit_dialog.h"
#include "app/document/chess.h"
#include "app/face/clock.h"

namespace app {

// Through the table: the centre can start a game, so it asks to leave a
// network game and waits for a running search, whoever opens it.
void Chess::OpenPositionCentre() { Perform(cmd::kPositionCentre); }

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
        Perform(cmd::kLoadBoard);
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
