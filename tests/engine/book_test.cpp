/*
 * Checks the opening book from its text source to the move it offers. EntriesOf reads raw entries
 * out of a bucket chain, so a test can compare what is stored with what OpeningBook returns.
 * OneBucketBook writes a small book byte by byte, which lets tests plant unusable move indexes,
 * broken links or a wrong header. The compiler tests go the other way: they feed text lines in,
 * read the errors or the written bytes back, and look the moves up again.
 */
#include <gtest/gtest.h>

#include <map>

#include "book_compiler.h"
#include "book_fixtures.h"
#include "engine/move_gen.h"
#include "search_fixtures.h"

namespace engine::testing {
namespace {

// Weight of every entry of the position, by move index.
std::map<int, int> EntriesOf(const OpeningBook& book, const Board& board) {
    // Each colour has its own book, so a position's entries sit in the book of the side to move.
    const BookResource& reader = book.Reader(board.SideToMove());
    std::map<int, int> out;
    // Follows the next links until kBookNoEntry. The walk ends only because a chain never loops, a
    // rule that Open enforces by refusing cyclic books.
    for (uint16_t e = reader.BucketHead(board); e != kBookNoEntry;) {
        const BookRecord r = reader.ReadRecord(e);
        // Different positions can fall into one bucket, so an entry counts only when its stored
        // hash matches. Were a move index listed twice, the later entry in the chain would win.
        if (r.hash == board.HashCode()) out[r.move_index] = r.weight;
        e = r.next;
    }
    return out;
}

TEST(BookTest, StartPositionEntries) {
    const OpeningBook book = BuiltBooks();
    ASSERT_TRUE(book.Reader(kWhite).IsOpen());
    ASSERT_TRUE(book.Reader(kBlack).IsOpen());
    EXPECT_GT(book.Reader(kWhite).Entries(), 2000);
    EXPECT_GT(book.Reader(kBlack).Entries(), 2000);
    const Board start = BoardFromFen(kStartFen);
    EXPECT_EQ(ComputeBookSignature(start), 15450u);
    // Keys are positions in the list made by BookMoveList and values are weights. Index 5, the
    // only one with weight 4, is c2c4. Three of the nine entries weigh 0, which leaves the six
    // moves expected below.
    const std::map<int, int> expected = {{9, 5}, {7, 5}, {5, 4}, {19, 2}, {12, 1}, {11, 1}, {2, 0}, {3, 0}, {13, 0}};
    EXPECT_EQ(EntriesOf(book, start), expected);
    Move moves[9];
    ASSERT_EQ(book.BookMoves(start, moves, 9), 6);  // weight 0 is never listed
    EXPECT_EQ(Coordinates(moves[0]), "d2d4");
    EXPECT_EQ(Coordinates(moves[2]), "c2c4");
    EXPECT_EQ(Coordinates(moves[5]), "g2g3");
    // With room for one move the heaviest is kept, so a smaller limit shortens the list from its
    // light end.
    ASSERT_EQ(book.BookMoves(start, moves, 1), 1);
    EXPECT_EQ(Coordinates(moves[0]), "d2d4");
}

TEST(BookTest, SpanishCastlingEntry) {
    const OpeningBook book = BuiltBooks();
    Board board = BoardFromFen(kStartFen);
    PositionHistory history(board);
    Play(board, history, "e2e4 e7e5 g1f3 b8c6 f1b5 a7a6 b5a4 g8f6");
    // Castling heads the move list, so its index is 0. A missing entry makes at() throw instead of
    // reading as weight 0.
    EXPECT_EQ(EntriesOf(book, board).at(0), 5);
    MoveList moves;
    BookMoveList(board, moves);
    EXPECT_EQ(Coordinates(moves[0]), "e1g1");
    Move best[1];
    ASSERT_EQ(book.BookMoves(board, best, 1), 1);
    EXPECT_EQ(Coordinates(best[0]), "e1g1");
}

TEST(BookTest, WeightedPickDrawsOncePerEntry) {
    // Start position chain, heaviest first: d4 5, e4 5, c4 4, Nf3 2, f4 1, g3 1
    // (total 18); an entry is taken when draw * 18 / 32767 is below the
    // running sum, the last weighted one in any case.
    struct Case {
        std::vector<int> draws;
        const char* move;
    };
    // Each entry passed over uses up one draw. In the fourth case 32767 gives 18, which fails
    // against 5 and again against 10; then 18204 * 18 / 32767 = 10 is below 14, and c4 is taken.
    // In the last case no sum exceeds 18, so g3 is taken as the last entry.
    const Case cases[] = {
        {{0}, "d2d4"},
        {{9100}, "d2d4"},     // 9100 * 18 / 32767 = 4
        {{9102, 0}, "e2e4"},  // 5 is not below 5
        {{32767, 32767, 18204}, "c2c4"},
        {{32767, 32767, 32767, 32767, 32767}, "g2g3"},
    };
    const Board start = BoardFromFen(kStartFen);
    for (const Case& c : cases) {
        size_t next = 0;
        // The book keeps a callback that refers to next and c, so both must outlive it. Once the
        // list is used up the callback returns 32767 without advancing next, so the count checked
        // below shows that the listed draws were consumed.
        const OpeningBook book = BuiltBooks([&] { return next < c.draws.size() ? c.draws[next++] : 32767; });
        EXPECT_EQ(Coordinates(book.BookMove(start)), c.move);
        EXPECT_EQ(next, c.draws.size());
    }
}

TEST(BookTest, UnknownPositionHasNoBookMove) {
    const OpeningBook book = BuiltBooks();
    const Board board = BoardFromFen("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    EXPECT_TRUE(book.BookMove(board).IsNull());
    Move moves[8];
    EXPECT_EQ(book.BookMoves(board, moves, 8), 0);
}

// A book holding the given entries for one position, in its bucket.
std::vector<uint8_t> OneBucketBook(const Board& board, const std::vector<std::pair<int, int>>& index_weight) {
    // The layout is the header, then 7 bucket heads of two bytes, then the records. The entry
    // count is written to a single byte, so a caller must stay within 255 entries.
    const int h = 7;
    std::vector<uint8_t> out(kBookHeaderSize + 2 * h + kBookRecordSize * index_weight.size(), 0);
    out[0] = kBookVersion;
    out[1] = h;
    out[3] = static_cast<uint8_t>(index_weight.size());
    // 0xFFFF marks a bucket without entries. Left at zero, the unused heads would point at record
    // 0.
    for (int b = 0; b < h; ++b) out[kBookHeaderSize + 2 * b] = out[kBookHeaderSize + 2 * b + 1] = 0xFF;
    const uint32_t bucket = ComputeBookSignature(board) % h;
    // The position's bucket starts at record 0, so index_weight needs at least one pair.
    out[kBookHeaderSize + 2 * bucket] = out[kBookHeaderSize + 2 * bucket + 1] = 0;
    for (size_t i = 0; i < index_weight.size(); ++i) {
        const size_t at = kBookHeaderSize + 2 * h + kBookRecordSize * i;
        // Numbers are stored low byte first, here and in the link below.
        for (int k = 0; k < 4; ++k) out[at + k] = static_cast<uint8_t>(board.HashCode() >> (8 * k));
        // The record holds weight before move index, the reverse of the pair's order.
        out[at + 4] = static_cast<uint8_t>(index_weight[i].second);
        out[at + 5] = static_cast<uint8_t>(index_weight[i].first);
        // Records are chained in the order given. With two pairs, record 0 links to 1 and record 1
        // ends the chain.
        const uint16_t next = i + 1 < index_weight.size() ? static_cast<uint16_t>(i + 1) : kBookNoEntry;
        out[at + 6] = static_cast<uint8_t>(next);
        out[at + 7] = static_cast<uint8_t>(next >> 8);
    }
    return out;
}

TEST(BookTest, EntriesNamingNoSafeMoveAreIgnored) {
    // The bishop on e2 is pinned: its moves off the file leave the king attacked.
    const Board board = BoardFromFen("4r1k1/8/8/8/8/8/4B3/4K3 w - - 0 1");
    MoveList moves;
    const int n = BookMoveList(board, moves);
    int pinned = -1;
    for (int i = 0; i < n; ++i) {
        if (Coordinates(moves[static_cast<size_t>(i)]) == "e2d3") pinned = i;
    }
    // BookMoveList also lists moves that leave the king attacked, so the pinned bishop's move has
    // an index an entry can name.
    ASSERT_GE(pinned, 0);
    // One entry names the unsafe move, the other an index far beyond the list. The book itself
    // opens, so the empty results below come from rejecting entries, not from a failed load.
    const OpeningBook book(OneBucketBook(board, {{pinned, 5}, {200, 3}}), {});
    ASSERT_TRUE(book.Reader(kWhite).IsOpen());
    EXPECT_TRUE(book.BookMove(board).IsNull());
    Move out[8];
    EXPECT_EQ(book.BookMoves(board, out, 8), 0);
}

TEST(BookTest, MalformedBooksAreTreatedAsMissing) {
    const Board start = BoardFromFen(kStartFen);
    const std::vector<uint8_t> good = OneBucketBook(start, {{9, 5}, {7, 4}});
    // The unaltered bytes must open, otherwise the failures below would not show that the single
    // change made to each copy caused them.
    ASSERT_EQ(BookResource().Open(good), BookResource::Status::kOpen);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        BookResource::Status status;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, BookResource::Status::kMissing});
    auto version = good;
    version[0] = 3;
    cases.push_back({"version", version, BookResource::Status::kWrongVersion});
    auto truncated = good;
    truncated.pop_back();
    cases.push_back({"truncated", truncated, BookResource::Status::kMalformed});
    auto head = good;
    const uint32_t bucket = ComputeBookSignature(start) % 7;
    head[kBookHeaderSize + 2 * bucket] = 9;  // beyond the two entries
    cases.push_back({"head", head, BookResource::Status::kMalformed});
    auto cycle = good;
    // 14 is the size of the seven heads. Clearing both link bytes of record 1 makes the chain run
    // 0, 1, 0, on which a walk like EntriesOf would never end.
    cycle[kBookHeaderSize + 14 + kBookRecordSize + 6] = 0;  // the second entry leads back to the first
    cycle[kBookHeaderSize + 14 + kBookRecordSize + 7] = 0;
    cases.push_back({"cycle", cycle, BookResource::Status::kMalformed});
    for (const Case& c : cases) {
        BookResource reader;
        EXPECT_EQ(reader.Open(c.bytes), c.status) << c.name;
        EXPECT_FALSE(reader.IsOpen()) << c.name;
        const OpeningBook book(c.bytes, c.bytes);
        EXPECT_TRUE(book.BookMove(start).IsNull()) << c.name;
    }
}

TEST(BookTest, MoveIndexDoesNotDependOnTheMoveOrderPlayed) {
    // Two move orders to one position leave the piece lists in different slots.
    Board a = BoardFromFen(kStartFen), b = a;
    PositionHistory ha(a), hb(b);
    Play(a, ha, "d2d4 d7d5 c2c4 d5c4 e2e3 g8f6 g1f3 e7e6");
    Play(b, hb, "d2d4 d7d5 c2c4 d5c4 g1f3 g8f6 e2e3 e7e6");
    ASSERT_EQ(a.HashCode(), b.HashCode());
    MoveList raw_a, raw_b, book_a, book_b;
    const int n = MoveGen(a).Generate(raw_a);
    ASSERT_EQ(MoveGen(b).Generate(raw_b), n);
    // The generator's own order does differ here, so the equal book lists below show that
    // BookMoveList removes the difference. A stored index would otherwise name different moves for
    // one position.
    EXPECT_FALSE(std::equal(raw_a.begin(), raw_a.begin() + n, raw_b.begin()));
    ASSERT_EQ(BookMoveList(a, book_a), n);
    ASSERT_EQ(BookMoveList(b, book_b), n);
    EXPECT_TRUE(std::equal(book_a.begin(), book_a.begin() + n, book_b.begin()));
}

TEST(BookCompilerTest, ReportsFileAndLineOfBadLines) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"e4 e5 Ke3", "t.lines:1: illegal move 'Ke3'"},
        {"# Spanish\ne4 e5 Nf3 Nc6 d3 d6 Nd2", "t.lines:2: ambiguous move 'Nd2'"},
        {"e4:12 e5", "t.lines:1: weight of 'e4:12' is not 0 to 9"},
        {"e4 (d4 d5", "t.lines:1: unbalanced '('"},
        {"\n\ne4 e5)", "t.lines:3: unbalanced ')'"},
    };
    for (const Case& c : cases) {
        bookgen::BookCompiler compiler;
        compiler.AddSource(c.text, "t.lines");
        ASSERT_EQ(compiler.Errors().size(), 1u) << c.text;
        EXPECT_EQ(compiler.Errors()[0], c.error);
    }
}

TEST(BookCompilerTest, VariationsWeightsAndRoundTrip) {
    bookgen::BookCompiler compiler;
    // The bracket replaces the move before it, so c5 answers e4 just as e5 does. The second line
    // repeats e4 and e5, which merge with the existing entries instead of adding new ones.
    compiler.AddSource("1. e4:5 e5:4 (1... c5:3 2. Nf3) 2. Nf3:2\ne4 e5:2 Bc4:0\n", "t.lines");
    ASSERT_TRUE(compiler.Errors().empty());
    EXPECT_EQ(compiler.EntryCount(kWhite), 4u);  // e4; Nf3 after c5; Nf3 and Bc4 after e5
    EXPECT_EQ(compiler.EntryCount(kBlack), 2u);
    const OpeningBook book(compiler.Write(kWhite), compiler.Write(kBlack));
    EXPECT_TRUE(compiler.Verify(book).empty());
    Board board = BoardFromFen(kStartFen);
    PositionHistory history(board);
    Play(board, history, "e2e4");
    Move moves[4];
    // Black's replies are e5 with 4 and c5 with 3. Had the later weight 2 replaced the 4, c5 would
    // come first.
    ASSERT_EQ(book.BookMoves(board, moves, 4), 2);
    EXPECT_EQ(Coordinates(moves[0]), "e7e5");  // the larger of weights 4 and 2
    Play(board, history, "e7e5");
    ASSERT_EQ(book.BookMoves(board, moves, 4), 1);  // Bc4 has weight 0
    EXPECT_EQ(Coordinates(moves[0]), "g1f3");
}

}  // namespace
}  // namespace engine::testing
