#include "app/dialogs/promotion_dialog.h"

#include "app/document/command_ids.h"
#include "engine/piece.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

namespace {

int PieceOfButton(int id) {
    switch (id) {
    case cmd::kPromoteRook: return engine::kRook;
    case cmd::kPromoteKnight: return engine::kKnight;
    case cmd::kPromoteBishop: return engine::kBishop;
    default: return engine::kQueen;  // the queen's button, or none checked
    }
}

}  // namespace

int AskPromotionPiece(engine::Side mover, plat::Window* parent, plat::Point face_origin) {
    tk::CSkinDialog dialog(mover == engine::kWhite ? "promotew" : "promoteb", face_origin, parent, false, 1);
    // Cancelling still promotes: to the checked piece, or a queen.
    dialog.DoModal();
    return PieceOfButton(dialog.GetCheckedButtonId());
}

}  // namespace app
