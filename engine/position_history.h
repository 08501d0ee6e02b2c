#pragma once
#include <cstdint>

#include "engine/board.h"
#include "engine/castling_status.h"
#include "engine/growable_array.h"
#include "engine/move_record.h"

namespace engine {

// One half-move of the game: the move and the identity of the position it
// led to.
struct HistoryEntry {
    MoveRecord move;
    uint32_t hash = 0;
    CastlingStatus castling_black = 0;
    CastlingStatus castling_white = 0;

    // Same position: hash and both castling states; the move is not compared.
    bool SamePositionAs(const HistoryEntry& other) const {
        return hash == other.hash && castling_black == other.castling_black && castling_white == other.castling_white;
    }
};

// The game record used to count repetitions. Besides one entry per
// half-move it keeps the identity of the position the game started from,
// which counts as one occurrence like any other.
class PositionHistory {
public:
    // A record of a game from the standard initial position.
    PositionHistory();
    // A record of a game from `base`.
    explicit PositionHistory(const Board& base);
    virtual ~PositionHistory() = default;

    // After the move has been made on the board.
    void Add(const Board& board, const MoveRecord& move);
    // Drops the last entry; nothing on an empty record.
    void RemoveLast();
    int Count() const { return static_cast<int>(entries_.Size()); }
    const HistoryEntry& Entry(int index) const { return entries_.At(static_cast<uint32_t>(index)); }
    // How often the board's position occurred since the last irreversible
    // move, the current occurrence included; 0 on an empty record.
    int RepetitionCount(const Board& board) const;

private:
    static HistoryEntry IdentityOf(const Board& board);

    array<HistoryEntry> entries_{100};
    int32_t counters_[128] = {};
    HistoryEntry base_;
};

}  // namespace engine
