#pragma once
#include "engine/move.h"

namespace engine {

inline constexpr int kMaxSearchPly = 20;

// One move per search ply that recently caused a cutoff. One table serves
// every search of the program, the hint ranking included.
class KillerTable {
public:
    void Clear() {
        for (Move& m : moves_) m = Move();
    }
    void Set(const Move& move, int ply) { moves_[ply] = Move(move.From(), move.To(), move.Promotion()); }
    const Move& Get(int ply) const { return moves_[ply]; }

private:
    Move moves_[kMaxSearchPly];
};

extern KillerTable g_killer_table;
inline KillerTable& Killers() { return g_killer_table; }

}  // namespace engine
