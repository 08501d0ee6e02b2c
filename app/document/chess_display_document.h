/*
 * Forwards the board view's questions and changes to the game document it wraps and keeps no game
 * state of its own.
 */
#pragma once
#include "app/document/chess.h"
#include "app/document/display_document.h"
#include "engine/options.h"

namespace app {

// The game document as the board view sees it.
class ChessDisplayDocument final : public DisplayDocument {
public:
    explicit ChessDisplayDocument(Chess& chess) : chess_(chess) {}

    const engine::Board& GetBoard() const override { return chess_.GetBoard(); }
    bool LocalToMove() const override { return chess_.LocalToMove(); }
    engine::Square PickedSquare() const override { return chess_.PickedSquare(); }
    void SetPickedSquare(engine::Square square) override { chess_.SetPickedSquare(square); }
    // The check is static, so it judges the board passed in, not the document's.
    bool IsLegalUserMove(const engine::Board& board, engine::Square from, engine::Square to) override {
        return Chess::IsLegalUserMove(board, from, to);
    }
    void SetCurrentMove(const engine::UndoableMove& move) override { chess_.SetCurrentMove(move); }
    bool BeepOnError() const override { return chess_.GetOptions().Flag(engine::Preference::BeepOnError) != 0; }
    // Ranks the moves before returning, so commands that change the game wait meanwhile; null when
    // a ranking is already running.
    engine::Move GetHintMove() override {
        engine::Move move = engine::Move::Null();
        chess_.GetHintMove(move);
        return move;
    }

    Chess& GetChess() { return chess_; }

private:
    // Not owned: the document must outlive this object.
    Chess& chess_;
};

}  // namespace app
