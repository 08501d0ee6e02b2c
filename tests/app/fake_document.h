/*
 * Stands in for a document in tests, starting from the normal opening position or from a given
 * FEN. The state behind its answers lies in public fields, so a test can set the turn, the beep or
 * the hint directly and read back the picked square and the move that the code under test stored.
 */
#pragma once
#include <optional>
#include <sstream>
#include <string>

#include "app/document/display_document.h"
#include "engine/fen.h"
#include "engine/legal_moves.h"

namespace app::test {

inline constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// A document holding a position from FEN, whose legality is the engine's.
class FakeDocument : public DisplayDocument {
public:
    explicit FakeDocument(const std::string& fen = kStartFen) {
        std::istringstream in(fen);
        engine::ReadFen(in, board);
    }

    const engine::Board& GetBoard() const override { return board; }
    bool LocalToMove() const override { return local_to_move; }
    engine::Square PickedSquare() const override { return picked_square; }
    void SetPickedSquare(engine::Square square) override { picked_square = square; }
    // Judges the board passed in, not the member board; a null match means the engine found no
    // such legal move.
    bool IsLegalUserMove(const engine::Board& b, engine::Square from, engine::Square to) override {
        return !engine::MatchLegalMove(b, engine::Move(from, to)).IsNull();
    }
    void SetCurrentMove(const engine::UndoableMove& move) override { current_move = move; }
    bool BeepOnError() const override { return beep_on_error; }
    engine::Move GetHintMove() override { return hint; }

    engine::Board board;
    bool local_to_move = true;
    bool beep_on_error = false;
    engine::Square picked_square = engine::Square::None;
    // Empty until SetCurrentMove is called, so a test can tell whether a move was reported.
    std::optional<engine::UndoableMove> current_move;
    engine::Move hint = engine::Move::Null();
};

}  // namespace app::test
