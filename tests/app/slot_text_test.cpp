/*
 * Checks the conversion between slot bytes and captions, positions and games without opening a
 * window. A board or a list of move texts is written out as slot text, read back through a byte
 * view and compared with what went in. Broken inputs then go through the same readers, which have
 * to refuse them or stop early. Nothing is shared between the tests, so they can run in any order.
 */
#include "app/document/slot_text.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "engine/san.h"
#include "engine/undoable_move.h"

namespace {

using engine::Board;

// The view points into the string's own storage, so the string has to outlive it. A temporary in
// the argument lasts to the end of the full expression. The length comes from size(), so embedded
// zero bytes are passed on too.
std::span<const uint8_t> Bytes(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// A FEN that does not parse is recorded as a failure but does not stop the test; the board is
// returned anyway.
Board FromFen(const std::string& fen) {
    Board board;
    std::istringstream in(fen);
    engine::ReadFen(in, board);
    EXPECT_FALSE(in.fail()) << fen;
    return board;
}

std::string FenOf(const Board& board) {
    std::ostringstream out;
    engine::WriteFen(out, board);
    return out.str();
}

TEST(SlotCaption, StoredCaptionIsOneReadableWord) {
    const struct {
        std::string typed, stored;
    } cases[] = {
        {"Test", "Test"}, {"My test", "My_test"}, {"  spaced \t out  ", "spaced_out"},
        {"", "-"},        {"   ", "-"},           {std::string(150, 'x'), std::string(99, 'x')},
    };
    // Runs of blanks and tabs become one underscore and those at the ends vanish; a caption with
    // nothing left becomes "-", so the first line is not blank. 150 letters are cut to 99.
    for (const auto& c : cases) EXPECT_EQ(app::StoredCaption(c.typed), c.stored) << c.typed;
}

TEST(SlotCaption, ShownCaptionIsTheFirstLine) {
    EXPECT_EQ(app::SlotCaption(Bytes("Opening\nrnbqkbnr/8/8/8/8/8/8/RNBQKBNR w - - 0 1\n")), "Opening");
    // Slots written with a blank in the caption still show all of it.
    EXPECT_EQ(app::SlotCaption(Bytes("My test\nfen\n")), "My test");
    EXPECT_EQ(app::SlotCaption(Bytes("")), "");
}

TEST(PositionSlot, RoundTripsPositionsExactly) {
    const char* fens[] = {
        "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
        "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 1",
    };
    // The first position names e3 although no black pawn can capture there; the square must still
    // come back unchanged.
    for (const char* fen : fens) {
        const Board board = FromFen(fen);
        const std::string text = app::PositionSlotText("Test", board);
        EXPECT_EQ(text, "Test\n" + std::string(fen) + "\n");
        Board loaded;
        // Starting from another position proves that reading replaces the pieces, side, castling
        // rights and en passant square rather than leaving old ones behind.
        loaded.SetInitialPosition();
        ASSERT_TRUE(app::ReadPositionSlot(Bytes(text), loaded)) << fen;
        EXPECT_EQ(FenOf(loaded), FenOf(board));
        // The hash is compared as well, since equal FEN text alone would not show a hash left over
        // from the initial position.
        EXPECT_EQ(loaded.HashCode(), board.HashCode());
    }
}

TEST(PositionSlot, HostileBytesLeaveTheBoardAsItWas) {
    const std::string cases[] = {
        "Caption\n" + std::string(5000, 'p') + "\n",                          // over-long token
        "Caption\nrnbqkbnr/pppppppp/8/8/8/P7/PPPPPPPP/RNBQKBNR w - - 0 1\n",  // 17 white pieces
        "Caption\nrnbq1bnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1\n",   // no black king
        "Caption\nrnbqkbnP/pppppppp/8/8/8/8/PPPPPPP1/RNBQKBNR w - - 0 1\n",   // pawn on rank 8
        "Caption\nrnbqkbnr/pppp",                                             // truncated line
        "Caption only",                                                       // no line at all
        std::string("Cap\n\0\0\0\0", 8),
    };
    for (const auto& text : cases) {
        // The board is made anew for each case and carries a castling right, so a reader that
        // changes it before finding the error shows up in the FEN below.
        Board board = FromFen("8/8/8/4k3/8/8/8/4K2R w K - 0 1");
        const std::string before = FenOf(board);
        EXPECT_FALSE(app::ReadPositionSlot(Bytes(text), board)) << text.substr(0, 60);
        EXPECT_EQ(FenOf(board), before);
    }
}

TEST(GameSlot, WritesTheTagLinesAndNumberedMoves) {
    const app::GameSlotHeader header{"Mygame", 2008, 3, 18, false};
    // The flag in the header picks the program's colour: false puts its name on the Black line,
    // true on the White line. The month is padded to two digits, 3 becoming 03.
    EXPECT_EQ(*app::GameSlotText(header, {"e4", "e5", "Nf3"}),
              "Mygame\n[Event \"?\"]\n[Site \"?\"]\n[Date \"2008.03.18\"]\n[Round \"nil\"]\n"
              "[White \"?\"]\n[Black \"Vantorin 1.2a\"]\n[Result \"*\"]\n\n1. e4 e5 2. Nf3\n");
    const app::GameSlotHeader white{"X", 2026, 12, 1, true};
    const std::string text = *app::GameSlotText(white, {});
    EXPECT_NE(text.find("[White \"Vantorin 1.2a\"]\n[Black \"?\"]\n[Result \"*\"]\n\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text.substr(text.size() - 2), "\n\n");  // no move line for an empty game
}

// Plays `count` plies, choosing among the legal moves by a fixed rule, and
// returns their texts as the move list holds them.
std::vector<std::string> PlayedGame(int count, std::vector<engine::Move>* moves) {
    // The game always begins at the initial position, because a slot holds moves only and the
    // replay begins there too.
    Board board;
    board.SetInitialPosition();
    std::vector<std::string> texts;
    for (int ply = 0; ply < count; ++ply) {
        engine::MoveList list;
        const int n = engine::GenerateLegalMoves(board, list);
        if (n == 0) break;
        // The rule needs no random numbers, so each run plays the same game: with 20 legal moves
        // at ply 0 the index is 3.
        const engine::Move move = list[(ply * 7 + 3) % n];
        char san[engine::kSanSize];
        // The text must be made before the move is played, as it depends on the position the move
        // starts from.
        engine::MoveToSan(board, move, san);
        texts.emplace_back(san);
        moves->push_back(move);
        board.DoMove(engine::UndoableMove(board, move));
    }
    return texts;
}

TEST(GameSlot, LongGameWrapsAndReplaysEveryMove) {
    std::vector<engine::Move> played;
    const std::vector<std::string> texts = PlayedGame(200, &played);
    // The game may end early in mate or stalemate; this makes sure that enough moves remain to
    // force line wrapping.
    ASSERT_GT(texts.size(), 100u);
    const std::string text = *app::GameSlotText({"Long", 2026, 12, 17, false}, texts);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 69u) << line;
    const app::GameReplay replay = app::ReplayGameSlot(Bytes(text));
    EXPECT_TRUE(replay.bad_token.empty()) << replay.bad_token;
    EXPECT_EQ(replay.move_texts, texts);
    // Equal lengths are asserted first, so the loop below cannot index past the replayed moves.
    ASSERT_EQ(replay.moves.size(), played.size());
    for (size_t i = 0; i < played.size(); ++i) EXPECT_EQ(replay.moves[i], played[i]) << i;
}

TEST(GameSlot, ReplaysCastlingEnPassantAndPromotion) {
    // Covers en passant with exf6 right after f5, promotion with capture on h8, and castling on
    // both wings.
    const std::vector<std::string> texts = {"e4",     "d5",  "e5",  "f5",    "exf6", "Nc6", "fxg7", "Bf5",
                                            "gxh8=Q", "Qd7", "Nf3", "O-O-O", "Bc4",  "a6",  "O-O"};
    const std::string text = *app::GameSlotText({"Specials", 2026, 1, 2, true}, texts);
    const app::GameReplay replay = app::ReplayGameSlot(Bytes(text));
    EXPECT_TRUE(replay.bad_token.empty()) << replay.bad_token;
    EXPECT_EQ(replay.move_texts, texts);
}

TEST(GameSlot, StopsAtTheFirstIllegalToken) {
    // The king on e1 cannot reach e3 in one move, so the replay keeps two moves, reports that
    // token and leaves Nc6 unplayed.
    const std::string text = "Game\n[Event \"?\"]\n\n1. e4 e5 2. Ke3 Nc6\n";
    const app::GameReplay replay = app::ReplayGameSlot(Bytes(text));
    EXPECT_EQ(replay.move_texts, (std::vector<std::string>{"e4", "e5"}));
    EXPECT_EQ(replay.bad_token, "Ke3");
}

TEST(GameSlot, HostileBytesNeverReplayAnIllegalMove) {
    const std::string cases[] = {
        "",
        "no line feed",
        "C\n[",
        "C\n[" + std::string(400, 'x') + "] 1. e4",
        "C\n1. " + std::string(300, 'N'),
        std::string("C\n1. e4\0e5", 10),
        "C\n1. e8=Q",
    };
    for (const auto& text : cases) {
        const app::GameReplay replay = app::ReplayGameSlot(Bytes(text));
        // The bound is one because e4 is the only legal first move found in these inputs.
        EXPECT_LE(replay.moves.size(), 1u) << text.substr(0, 40);
    }
}

TEST(GameSlot, TooLongForTheSlotIsRefused) {
    // Three letters times 3000 is already 9000 characters, before blanks and move numbers.
    std::vector<std::string> texts(3000, "Nf3");
    EXPECT_FALSE(app::GameSlotText({"Big", 2026, 1, 1, false}, texts).has_value());
}

}  // namespace
