/*
 * Checks the move generator and the helpers built around it. The order of generated moves is
 * tested as strictly as their presence, since other code refers to moves by their place in a list.
 * MoveGen may list moves that leave the king attacked, while GenerateLegalMoves and MatchLegalMove
 * leave those out. Further tests cover castling conditions, pins, matching of moves that arrive as
 * text, and the order in which squares and movers are found.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/coordinate_move.h"
#include "engine/legal_moves.h"
#include "engine/move_gen.h"
#include "engine/san.h"
#include "engine_fixtures.h"

namespace engine {
namespace {

using testing::BoardFromFen;

// Returns the moves as text in generation order, unfiltered for king safety, so a test can compare
// both content and order. Only the first n slots of the list are filled.
std::vector<std::string> Generated(const Board& board, bool captures_only = false) {
    MoveList moves;
    const int n = MoveGen(board).Generate(moves, captures_only);
    std::vector<std::string> texts;
    for (int i = 0; i < n; ++i) texts.push_back(moves[i].Image());
    return texts;
}

TEST(GenerationOrder, StartPositionSlotsInOrder) {
    const Board board;
    // Pawns go from the a-file to the h-file, the single step before the double one, and the
    // knights follow. This gives 16 + 4 = 20 moves.
    EXPECT_EQ(Generated(board), (std::vector<std::string>{"a2-a3", "a2-a4", "b2-b3", "b2-b4", "c2-c3", "c2-c4", "d2-d3",
                                                          "d2-d4", "e2-e3", "e2-e4", "f2-f3", "f2-f4", "g2-g3", "g2-g4",
                                                          "h2-h3", "h2-h4", "b1-c3", "b1-a3", "g1-h3", "g1-f3"}));
    EXPECT_TRUE(Generated(board, true).empty());
}

TEST(GenerationOrder, CastlingComesFirst) {
    Board board;
    for (const char* san : {"e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Ba4", "Nf6"})
        board.DoMove(UndoableMove(board, SanToMove(board, board.SideToMove(), san)));
    // Kingside castling is now possible and precedes even the pawn moves, which puts it at index
    // 0.
    EXPECT_EQ(Generated(board).front(), "e1-g1");
}

TEST(GenerationOrder, PromotionsQueenFirstAndPushBeforeCapture) {
    const Board board = BoardFromFen("3r3k/4P3/8/8/8/8/8/K7 w - - 0 1");
    const std::vector<std::string> all = Generated(board);
    // The pawn has four promotions by pushing and four by capturing on d8. They precede the king's
    // moves, so the first eight texts are exactly these.
    const std::vector<std::string> pawn(all.begin(), all.begin() + 8);
    EXPECT_EQ(pawn, (std::vector<std::string>{"e7-e8=Q", "e7-e8=R", "e7-e8=B", "e7-e8=N", "e7-d8=Q", "e7-d8=R",
                                              "e7-d8=B", "e7-d8=N"}));
}

TEST(GenerationOrder, CapturesOnlyKeepsEnPassantAndQuietPromotions) {
    const Board board = BoardFromFen("4k3/P7/8/3pP3/8/8/8/4K3 w - d6 0 1");
    // The push to e8 is not possible here, but e5-e6 is: it is left out as a quiet move, while the
    // a-pawn's promotions stay although they capture nothing.
    EXPECT_EQ(Generated(board, true), (std::vector<std::string>{"a7-a8=Q", "a7-a8=R", "a7-a8=B", "a7-a8=N", "e5-d6"}));
}

TEST(Castling, NeedsEmptyAndUnattackedSquares) {
    const struct {
        const char* fen;
        bool king_side;
        bool queen_side;
    } cases[] = {
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"r3k2r/8/8/8/8/8/8/R3K2R w - - 0 1", false, false},
        {"r3k2r/8/8/8/8/8/8/RN2K1NR w KQkq - 0 1", false, false},  // pieces between
        {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", true, true},
        {"1r2k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true, true},   // attacked b1 does not matter
        {"2r1k2r/8/8/8/8/8/8/R3K2R w KQk - 0 1", true, false},  // attacked c1 does
        {"r3k1r1/8/8/8/8/8/8/R3K2R w KQq - 0 1", false, true},  // attacked g1
        {"r3kr2/8/8/8/8/8/8/R3K2R w KQq - 0 1", false, true},   // attacked f1
        {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", true, true},   // Black's rights
    };
    for (const auto& c : cases) {
        const Board board = BoardFromFen(c.fen);
        // The generator itself tests the castling squares, so its raw list is enough to show
        // whether castling was allowed.
        const std::vector<std::string> moves = Generated(board);
        const bool white = board.SideToMove() == kWhite;
        const std::string king_side = white ? "e1-g1" : "e8-g8";
        const std::string queen_side = white ? "e1-c1" : "e8-c8";
        EXPECT_EQ(std::find(moves.begin(), moves.end(), king_side) != moves.end(), c.king_side) << c.fen;
        EXPECT_EQ(std::find(moves.begin(), moves.end(), queen_side) != moves.end(), c.queen_side) << c.fen;
    }
    // Not out of check.
    const Board in_check = BoardFromFen("r3k2r/8/8/8/8/8/4r3/R3K2R w KQ - 0 1");
    // The rook on e2 gives check but attacks neither f1 nor g1, and no other piece does, so only
    // the check can rule the move out.
    const std::vector<std::string> moves = Generated(in_check);
    EXPECT_EQ(std::find(moves.begin(), moves.end(), "e1-g1"), moves.end());
}

TEST(GameEnd, StalemateAndMateHaveNoLegalMoves) {
    MoveList moves;
    const Board stalemate = BoardFromFen("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    // Both positions have no legal moves; NotInCheck is what tells stalemate from mate.
    EXPECT_TRUE(stalemate.NotInCheck());
    EXPECT_EQ(GenerateLegalMoves(stalemate, moves), 0);
    const Board mate = BoardFromFen("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_FALSE(mate.NotInCheck());
    EXPECT_EQ(GenerateLegalMoves(mate, moves), 0);
}

TEST(MoveLists, ManyQueensStayWithinTheList) {
    // Nine queens: far more moves than the 75 a fixed list once held.
    const Board board = BoardFromFen("kn6/pp6/8/2Q1Q1Q1/1Q1Q1Q2/8/Q1Q1Q3/4K3 w - - 0 1");
    MoveList moves;
    const int n = MoveGen(board).Generate(moves);
    // The lower bound makes sure that the position really is crowded; the upper one guards against
    // writing past the list.
    EXPECT_GT(n, 75);
    EXPECT_LE(n, MAX_MOVES);
}

TEST(Pins, OnlyAnUnshieldedPieceIsPinned) {
    const struct {
        const char* fen;
        const char* square;
        bool pinned;
    } cases[] = {
        {"4r2k/8/8/8/8/8/4N3/4K3 w - - 0 1", "e2", true},
        {"4r2k/8/8/8/8/4N3/4P3/4K3 w - - 0 1", "e3", false},  // the pawn shields the king
        {"7k/8/8/8/8/2b5/8/R6K w - - 0 1", "a1", false},      // different colours: no line
        {"7k/8/8/8/b7/8/2N5/3K4 w - - 0 1", "c2", true},
        {"7k/8/8/8/8/8/8/K1N4r w - - 0 1", "c1", true},
    };
    for (const auto& c : cases) {
        const Board board = BoardFromFen(c.fen);
        // Only the yes or no answer is needed, so the three output pointers are null. For c2 the
        // line runs from the bishop on a4 over b3 and c2 to the king on d1, with nothing else on
        // it.
        EXPECT_EQ(FindPinner(board, SquareFromText(c.square), nullptr, nullptr, nullptr), c.pinned) << c.fen;
    }
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST(LegalMatching, OutsideMovesMustMatchALegalMoveWithItsPromotion) {
    const Board board = testing::BoardFromFen("k7/4P3/8/8/8/8/2p5/4K2R w K - 0 1");
    const struct {
        const char* text;
        bool legal;
    } cases[] = {
        {"e7-e8=Q", true}, {"e7-e8=N", true}, {"e7-e8", false},  // a promotion must name its piece
        {"e1-g1", true},   {"O-O", true},     {"e1-d2", true},
        {"e1-e2", true},   {"e1-d1", false},  // attacked by the pawn on c2
        {"h1-h9", false},  {"a1-a2", false},  // no piece there
        {"e1-c1", false},                     // no right
    };
    for (const auto& c : cases) {
        // The colour is passed in because O-O names no squares; for White it becomes e1-g1.
        const Move parsed = ParseCoordinateMove(c.text, kWhite);
        const Move matched = MatchLegalMove(board, parsed);
        // Text that names no possible square, such as h1-h9, needs no separate check: the match
        // simply comes out null.
        EXPECT_EQ(!matched.IsNull(), c.legal) << c.text;
        if (c.legal) {
            EXPECT_EQ(matched, parsed) << c.text;
        }
    }
    // Promotion 0 from a peer means none, like 7.
    const Board quiet;
    // The result equals the move built without a promotion, so the matched move carries the list's
    // value and not the 0 that was passed in.
    EXPECT_EQ(MatchLegalMove(quiet, Move(SquareFromText("e2"), SquareFromText("e4"), 0)),
              Move(SquareFromText("e2"), SquareFromText("e4")));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// A space follows each square, the last one included, which is why the expected strings end in
// one.
std::string SquareList(const Square* squares, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += std::string{squares[i].FileLetter(), squares[i].RankDigit(), ' '};
    return out;
}

// The evasion order, and so the book format, follows these two orders.
TEST(PieceMovement, MoversAndReachableSquaresInTableOrder) {
    const Board board = testing::BoardFromFen("3R4/6B1/8/2K2N2/R2p3Q/1NP1P3/8/6k1 w - - 0 1");
    Square out[kMaxReachable];
    // The movers are not grouped by kind: the queen on h4 stands between the rooks on d8 and a4.
    // The pawns on e3 and c3 count because d4 holds a Black pawn they can capture.
    int n = MoversTo(board, SquareFromText("d4"), kWhite, out);
    EXPECT_EQ(SquareList(out, n), "e3 c3 f5 b3 c5 g7 d8 h4 a4 ");

    const Board queen = testing::BoardFromFen("8/7k/8/8/3Q4/8/8/K7 w - - 0 1");
    // White's own king on a1 ends that diagonal at b2, leaving 26 squares instead of the 27 of an
    // empty board. The buffer is reused, and only its first n squares are read.
    n = ReachableSquares(queen, SquareFromText("d4"), out);
    EXPECT_EQ(SquareList(out, n), "e5 f6 g7 h8 c5 b6 a7 e3 f2 g1 c3 b2 d5 d6 d7 d8 d3 d2 d1 e4 f4 g4 h4 c4 b4 a4 ");

    // Pushes onto an empty square, the double step only through an empty one.
    const Board pawns = testing::BoardFromFen("4k3/8/8/8/8/8/4P3/4K3 w - - 0 1");
    // The pawn reaches e4 by its double step because both e3 and e4 are empty.
    n = MoversTo(pawns, SquareFromText("e4"), kWhite, out);
    EXPECT_EQ(SquareList(out, n), "e2 ");
    n = MoversTo(pawns, SquareFromText("d1"), kWhite, out);
    EXPECT_EQ(SquareList(out, n), "e1 ");  // no pawn square behind the first rank
}

}  // namespace
}  // namespace engine
