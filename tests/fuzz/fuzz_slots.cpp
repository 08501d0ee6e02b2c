// Position slots, game slots and board files come from the settings file or
// disk: whatever they hold, a loaded position is playable, a replayed game is
// made only of legal moves, and what is read writes back and reads the same.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "app/document/slot_text.h"
#include "engine/legal_moves.h"
#include "engine/position_check.h"
#include "engine/undoable_move.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace engine;
    const std::span<const uint8_t> bytes(data, size);

    Board board;
    board.SetInitialPosition();
    const Board before = board;
    if (app::ReadPositionSlot(bytes, board)) {
        if (CheckPosition(board) != PositionProblem::kNone) std::abort();
        const std::string text = app::PositionSlotText(app::StoredCaption(app::SlotCaption(bytes)), board);
        Board again;
        const std::span<const uint8_t> written(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        if (!app::ReadPositionSlot(written, again) || !again.SamePosition(board)) std::abort();
    } else if (!board.SamePosition(before)) {
        std::abort();
    }

    const app::GameReplay replay = app::ReplayGameSlot(bytes);
    Board game;
    game.SetInitialPosition();
    for (const Move& move : replay.moves) {
        if (MatchLegalMove(game, move).IsNull()) std::abort();
        game.DoMove(UndoableMove(game, move));
    }
    return 0;
}
