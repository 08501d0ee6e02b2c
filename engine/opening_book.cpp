/*
 * Looks positions up in two book images, one per side to move, reading records straight from the
 * bytes. Open checks the size and walks each chain, so later lookups can follow links without
 * bounds checks. A position's signature selects a bucket, its full hash selects entries along that
 * bucket's chain, and an entry's index selects from a freshly generated move list. BookMove draws
 * one entry by weight; BookMoves collects the playable ones.
 */
#include "engine/opening_book.h"

#include <algorithm>

#include "engine/legal_moves.h"
#include "engine/move_gen.h"
#include "engine/sort_moves.h"

namespace engine {

namespace {

uint16_t ReadU16(std::span<const uint8_t> b, size_t at) { return static_cast<uint16_t>(b[at] | b[at + 1] << 8); }

uint32_t ReadU32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The move of an entry when it names one of the position's moves and that
// move does not leave the mover's king attacked.
Move EntryMove(const Board& board, const MoveList& moves, int count, const BookRecord& record) {
    if (record.move_index >= count) return Move();
    const Move& m = moves[record.move_index];
    return KeepsKingSafe(board, m) ? m : Move();
}

}  // namespace

uint32_t ComputeBookSignature(const Board& board) {
    uint32_t sum = 0;
    for (Side side : {kWhite, kBlack}) {
        const uint32_t scale = side == kWhite ? 1 : 32;
        for (int slot = 0; slot < 16; ++slot) {
            const Square sq = board.PieceListSlot(side, slot);
            if (!sq.IsValid()) continue;
            // The sum wraps modulo 2^32. A White king (code 14) on square value 4 adds 56 and a
            // Black king (code 6) on value 60 adds 60 * 32 * 6 = 11520; with 100 buckets, 11576
            // lands in bucket 76.
            sum += static_cast<uint32_t>(sq.Value()) * scale * static_cast<uint32_t>(board.PieceAt(sq).Code());
        }
    }
    return sum;
}

int BookMoveList(const Board& board, MoveList& moves) {
    Board canonical = board;
    // Recomputing a copy leaves the caller's board alone. A change in generation order would make
    // stored indices name other moves.
    canonical.Recompute();
    return MoveGen(canonical).Generate(moves, false);
}

BookResource::Status BookResource::Open(std::span<const uint8_t> bytes) {
    bytes_ = {};
    entries_ = buckets_ = 0;
    if (bytes.empty()) return status_ = Status::kMissing;
    // The version is tested before the size, so a short image of another version reports
    // kWrongVersion, not kMalformed.
    if (bytes[0] != kBookVersion) return status_ = Status::kWrongVersion;
    if (bytes.size() < kBookHeaderSize) return status_ = Status::kMalformed;
    const int h = ReadU16(bytes, 1);
    const int n = ReadU16(bytes, 3);
    // The size must match exactly: header, 2 bytes per bucket, then n records. Zero buckets are
    // refused because BucketHead takes a remainder by that count.
    if (h == 0 || bytes.size() != static_cast<size_t>(kBookHeaderSize + 2 * h + kBookRecordSize * n)) {
        return status_ = Status::kMalformed;
    }
    // Every link must stay inside the book and every chain must end: a
    // chain longer than the book has a cycle.
    for (int b = 0; b < h; ++b) {
        uint16_t e = ReadU16(bytes, kBookHeaderSize + 2 * static_cast<size_t>(b));
        for (int steps = 0; e != kBookNoEntry; ++steps) {
            // The index is checked before it is used to read the next link. With n = 3, a cycle is
            // refused when steps reaches 4.
            if (e >= n || steps > n) return status_ = Status::kMalformed;
            e = ReadU16(bytes, kBookHeaderSize + 2 * static_cast<size_t>(h) + kBookRecordSize * size_t{e} + 6);
        }
    }
    bytes_ = bytes;
    buckets_ = h;
    entries_ = n;
    return status_ = Status::kOpen;
}

uint16_t BookResource::BucketHead(const Board& board) const {
    const uint32_t bucket = ComputeBookSignature(board) % static_cast<uint32_t>(buckets_);
    return ReadU16(bytes_, kBookHeaderSize + 2 * size_t{bucket});
}

BookRecord BookResource::ReadRecord(uint16_t index) const {
    const size_t at = kBookHeaderSize + 2 * static_cast<size_t>(buckets_) + kBookRecordSize * size_t{index};
    BookRecord r;
    r.hash = ReadU32(bytes_, at);
    r.weight = bytes_[at + 4];
    r.move_index = bytes_[at + 5];
    r.next = ReadU16(bytes_, at + 6);
    return r;
}

OpeningBook::OpeningBook(std::span<const uint8_t> white, std::span<const uint8_t> black, RandomSource random,
                         const Warn& warn)
    : random_(std::move(random)) {
    const std::span<const uint8_t> books[2] = {white, black};
    for (int i = 0; i < 2; ++i) {
        if (readers_[i].Open(books[i]) == BookResource::Status::kWrongVersion && warn) {
            warn("Wrong version of opening book!");
        }
    }
}

OpeningBook::OpeningBook(std::vector<uint8_t> white, std::vector<uint8_t> black, RandomSource random)
    : random_(std::move(random)) {
    // The bytes move into storage_ before Open, because the readers keep spans into them, not
    // copies.
    storage_[0] = std::move(white);
    storage_[1] = std::move(black);
    readers_[0].Open(storage_[0]);
    readers_[1].Open(storage_[1]);
}

int OpeningBook::Draw() const { return random_ ? random_() : 0; }

uint16_t OpeningBook::FirstEntry(const BookResource& reader, const Board& board) const {
    if (!reader.IsOpen()) return kBookNoEntry;
    for (uint16_t e = reader.BucketHead(board); e != kBookNoEntry;) {
        const BookRecord r = reader.ReadRecord(e);
        // Different positions can share a bucket, so the full hash decides.
        if (r.hash == board.HashCode()) return e;
        e = r.next;
    }
    return kBookNoEntry;
}

Move OpeningBook::BookMove(const Board& board) const {
    const BookResource& reader = Reader(board.SideToMove());
    const uint16_t first = FirstEntry(reader, board);
    return first == kBookNoEntry ? Move() : PickWeighted(reader, board, first);
}

Move OpeningBook::PickWeighted(const BookResource& reader, const Board& board, uint16_t first) const {
    const uint32_t hash = board.HashCode();
    uint32_t total = 0;
    uint16_t last_weighted = kBookNoEntry;
    // The first pass sums the weights. Other positions' entries may lie between matching ones, so
    // the hash is tested all along the chain.
    for (uint16_t e = first; e != kBookNoEntry;) {
        const BookRecord r = reader.ReadRecord(e);
        if (r.hash == hash && r.weight > 0) {
            total += r.weight;
            last_weighted = e;
        }
        e = r.next;
    }
    if (total == 0) return Move();
    uint32_t cum = 0;
    uint16_t chosen = last_weighted;
    for (uint16_t e = first; e != kBookNoEntry;) {
        const BookRecord r = reader.ReadRecord(e);
        if (r.hash == hash && r.weight > 0) {
            cum += r.weight;
            // One fresh draw per weighted entry.
            const uint32_t draw = static_cast<uint32_t>(Draw()) * total / 32767u;
            // Weights 3 and 1 give total 4. A draw of 16000 scales to 1, below 3, and takes the
            // first entry; 30000 scales to 3 and moves on to the second, which is taken as
            // last_weighted whatever its own draw.
            if (draw < cum || e == last_weighted) {
                chosen = e;
                break;
            }
        }
        e = r.next;
    }
    MoveList moves;
    const int n = BookMoveList(board, moves);
    // Playability is tested only after the pick: an unusable entry gives the null move, and no
    // other is tried.
    return EntryMove(board, moves, n, reader.ReadRecord(chosen));
}

int OpeningBook::BookMoves(const Board& board, Move* out, int max) const {
    const BookResource& reader = Reader(board.SideToMove());
    const uint16_t first = FirstEntry(reader, board);
    if (first == kBookNoEntry) return 0;
    MoveList moves;
    const int n = BookMoveList(board, moves);
    Move found[MAX_MOVES];
    int weights[MAX_MOVES];
    int i = 0;
    for (uint16_t e = first; e != kBookNoEntry && i < MAX_MOVES;) {
        const BookRecord r = reader.ReadRecord(e);
        if (r.hash == board.HashCode() && r.weight > 0) {
            const Move m = EntryMove(board, moves, n, r);
            if (!m.IsNull()) {
                found[i] = m;
                weights[i] = r.weight;
                ++i;
            }
        }
        e = r.next;
    }
    // Sorting comes before the cut to max, so the heaviest moves are the ones kept.
    SortMoves(found, weights, i);
    const int count = std::min(i, max);
    for (int k = 0; k < count; ++k) out[k] = found[k];
    return count;
}

}  // namespace engine
