#include "app/chess.h"

namespace app {

// The position and game slots, board files and the position centre come
// with their dialogs; until then the commands only take part in deferral.

void Chess::OnLoadBoard() { Defer(cmd::kLoadBoard); }

void Chess::OnSaveBoard() { Defer(cmd::kSaveBoard); }

void Chess::OnLoadGame() { Defer(cmd::kLoadGame); }

void Chess::OnSaveGame() { Defer(cmd::kSaveGame); }

void Chess::SaveBoardFile() {}

void Chess::OnPositionCentre() { Defer(cmd::kPositionCentre); }

}  // namespace app
