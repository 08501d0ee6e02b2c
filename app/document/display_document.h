#pragma once
#include "engine/board.h"
#include "engine/move.h"
#include "engine/square.h"
#include "engine/undoable_move.h"

namespace app {

// What the board view asks of the game document: the position, whose turn
// the local player has, the pressed square, the legality of a drop and the
// move it hands over.
class DisplayDocument {
public:
    virtual ~DisplayDocument() = default;
    virtual const engine::Board& GetBoard() const = 0;
    virtual bool LocalToMove() const = 0;
    virtual engine::Square PickedSquare() const = 0;
    virtual void SetPickedSquare(engine::Square square) = 0;
    virtual bool IsLegalUserMove(const engine::Board& board, engine::Square from, engine::Square to) = 0;
    virtual void SetCurrentMove(const engine::UndoableMove& move) = 0;
    virtual bool BeepOnError() const = 0;
    // The player's best reply, or the null move.
    virtual engine::Move GetHintMove() = 0;
};

}  // namespace app
