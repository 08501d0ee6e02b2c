#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "engine/board.h"
#include "engine/book_format.h"
#include "engine/move.h"
#include "engine/random_source.h"

namespace engine {

// The bucket a position's entries hang from: the sum over White pieces of
// square x code plus over Black pieces of square x 32 x code.
uint32_t ComputeBookSignature(const Board& board);

// The list a book entry's move index refers to: the moves generated for a
// recomputed copy of the board, so that the order does not depend on the
// moves that led to the position.
int BookMoveList(const Board& board, MoveList& moves);

// One book's bytes, read in place after the whole layout has been checked.
class BookResource {
public:
    enum class Status { kMissing, kOpen, kWrongVersion, kMalformed };

    Status Open(std::span<const uint8_t> bytes);
    bool IsOpen() const { return status_ == Status::kOpen; }
    Status status() const { return status_; }
    int Entries() const { return entries_; }
    int Buckets() const { return buckets_; }
    uint16_t BucketHead(const Board& board) const;
    BookRecord ReadRecord(uint16_t index) const;

private:
    std::span<const uint8_t> bytes_;
    Status status_ = Status::kMissing;
    int entries_ = 0;
    int buckets_ = 0;
};

// The two opening books, "BOOKW" for positions with White to move and
// "BOOKB" for Black to move. A missing or malformed book answers no moves.
class OpeningBook {
public:
    using Warn = std::function<void(std::string_view)>;

    // Reads both books in place from bytes that outlive the book (the
    // program's resources); a book of a wrong version is reported once.
    // `random` draws the weighted picks; without one every pick takes the
    // first weighted entry.
    OpeningBook(std::span<const uint8_t> white, std::span<const uint8_t> black, RandomSource random,
                const Warn& warn = {});
    // Books that keep their own copy of the bytes (tools, tests).
    OpeningBook(std::vector<uint8_t> white, std::vector<uint8_t> black, RandomSource random = {});

    // A weighted random book move for the side to move, or the null move.
    Move BookMove(const Board& board) const;
    // Up to `max` book moves of weight above 0, heaviest first.
    int BookMoves(const Board& board, Move* moves, int max) const;

    const BookResource& Reader(Side side) const { return readers_[side == kWhite ? 0 : 1]; }

private:
    // Finds the position's first entry; kBookNoEntry when the book has none.
    uint16_t FirstEntry(const BookResource& reader, const Board& board) const;
    Move PickWeighted(const BookResource& reader, const Board& board, uint16_t first) const;
    int Draw() const;

    std::vector<uint8_t> storage_[2];
    BookResource readers_[2];
    RandomSource random_;
};

}  // namespace engine
