#pragma once
#include <array>
#include <cstdint>

#include "engine/move.h"

namespace engine {

// Outcome of a search.
enum GameState : int32_t {
    kNormal = 0,
    kInterrupted = 1,  // the search was aborted
    kInCheck = 2,      // set by the document after a book move
    kEngineMated = 3,  // the engine is checkmated
    kEngineMates = 4,  // the engine's move gives mate
    kStalemate = 5,
    kDraw = 6,  // repetition or insufficient material
    kEngineResigns = 7,
    kSpareState = 8,  // nothing sets it; still an end of game
};

inline constexpr int kGameStateCount = 9;
inline constexpr int32_t kEndOfGameFlags[kGameStateCount] = {0, 0, 0, 1, 1, 1, 1, 1, 1};

constexpr bool IsEndOfGame(int32_t state) {
    return state >= 0 && state < kGameStateCount && kEndOfGameFlags[state] != 0;
}

inline constexpr int kResultLineLength = 20;

// What a search hands back besides its move.
struct SearchResult {
    GameState state = kNormal;
    int32_t value = 0;
    std::array<Move, kResultLineLength> line{};  // principal variation, ended by a null move when shorter
    int32_t elapsed = 0;                         // whole seconds
    int32_t depth = 0;                           // completed depth
    int32_t last_depth = 0;                      // depth of the last iteration begun
    // Counters are 64-bit: a long search passes 2^31 moves generated.
    int64_t nodes = 0;        // moves generated
    int64_t evaluations = 0;  // static evaluations

    void Clear() { *this = SearchResult(); }
};

}  // namespace engine
