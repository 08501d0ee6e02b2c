#pragma once
#include "engine/board.h"

namespace engine {

// Values the last evaluation left for the node search to read at once.
struct EvaluationScratch {
    int endgame = 0;       // the side to move has at most K+Q, the other at most K+Q+2P
    int hung_count = 0;    // hung pieces of the side to move
    int hung_trapped = 0;  // one of them has no safe square
};
extern EvaluationScratch g_evaluation_scratch;
inline EvaluationScratch& Scratch() { return g_evaluation_scratch; }

// Static score in the engine's unit (pawn 64), from the side to move's view.
int ScoreMaterial(const Board& board, Side side);
int ScorePositional(const Board& board);

// Terms of ScorePositional, each for one side; they read Scratch().endgame.
int ScorePieces(const Board& board, Side side);
int ScorePawns(const Board& board, Side side);
int ScoreCastling(const Board& board, Side side);

bool IsEndgame(const Board& board, Side side);
bool IsWinning(const Board& board, Side side);
// Whether the piece, standing on the square, can be won by the side not to move.
bool IsHung(const Board& board, Square square, Piece piece);
int ManhattanDistance(Square a, Square b);

}  // namespace engine
