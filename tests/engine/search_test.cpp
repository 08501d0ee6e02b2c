/*
 * Runs the search against a fake host and checks what it returns and what it leaves behind. The
 * host stands in for the clock, timers, message pump, warnings and trace; a hook called from the
 * pump lets a test stop the search, quit, play a move or start another search in the middle of
 * one. Fixed-depth cases check moves, scores and states, and timed cases run on virtual time.
 * Several tests also check that the timers and the count of running searches, which Search objects
 * share, are back at zero afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include "engine/continuation_cost.h"
#include "engine/evaluation.h"
#include "engine/legal_moves.h"
#include "search_fixtures.h"

namespace engine::testing {
namespace {

struct RootCase {
    const char* name;
    const char* fen;
    int depth;
    const char* move;  // "null" for none
    GameState state;
    // Mate scores in the table shrink with distance: 10000 less one per ply. Mate by the move
    // itself gives 9999; b3b8, a8xb8, b1xb8 takes three plies and gives 9997; a side already mated
    // scores -10000.
    int value;  // checked unless 0
};

// GoogleTest finds this overload through the namespace of RootCase and uses it to describe a
// failing case, so it has to stay in the same namespace as the struct.
void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name << " \"" << c.fen << "\" depth " << c.depth; }

// Fixed depth, no randomness: every outcome is reproducible.
const RootCase kRootCases[] = {
    {"mate_in_one", "6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", 3, "a1a8", kEngineMates, 9999},
    // Only a mate by the move played now is an end of game.
    {"mate_in_two", "r5k1/5ppp/8/8/8/1Q6/5PPP/1R4K1 w - - 0 1", 4, "b3b8", kNormal, 9997},
    {"checkmated", "7k/6Q1/6K1/8/8/8/8/8 b - - 0 1", 3, "null", kEngineMated, -10000},
    {"stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", 3, "null", kStalemate, 0},
    {"bare_kings_and_bishop", "8/8/4k3/8/8/3BK3/8/8 w - - 0 1", 3, "null", kDraw, 0},
    {"single_reply", "k7/8/1K6/8/8/8/8/7R b - - 0 1", 5, "a8b8", kNormal, 0},
};

// The fixture holds no state; it exists to carry the table row to the test body.
class RootTest : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootTest, FindsMoveAndState) {
    const RootCase& c = GetParam();
    const Board board = BoardFromFen(c.fen);
    const PositionHistory history(board);
    FakeSearchHost host;
    Search search(host);
    SearchResult result;
    const Move move = search.FindBestMove(board, history, Control(TimeControlType::Ply, c.depth), false, result);
    EXPECT_EQ(Coordinates(move), c.move);
    EXPECT_EQ(result.state, c.state);
    // A 0 in the table means that the score is left open, as for the stalemate, the bare kings
    // with a bishop and the single reply.
    if (c.value != 0) {
        EXPECT_EQ(result.value, c.value);
    }
    EXPECT_EQ(Coordinates(result.line[0]), c.move);  // the line starts with the move
    // The count is static and outlives the Search object. One left behind here would use up a
    // place for later searches, which are refused once three are running.
    EXPECT_EQ(Search::RunningSearches(), 0);
    EXPECT_EQ(host.ActiveTimers(), 0u);
}

// The row's name becomes part of the test name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Positions, RootTest, ::testing::ValuesIn(kRootCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

// Black's one legal move is a8b8, as the white king covers a7 and b7. Looking deeper cannot change
// the choice, so the search ends after one ply though six were asked for.
TEST(SearchTest, SingleReplyStopsAfterFirstIteration) {
    const Board board = BoardFromFen("k7/8/1K6/8/8/8/8/7R b - - 0 1");
    FakeSearchHost host;
    Search search(host);
    SearchResult result;
    search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 6), false, result);
    EXPECT_EQ(result.last_depth, 1);
    EXPECT_EQ(result.depth, 1);
}

TEST(SearchTest, PlyTwoRunsTwoIterations) {
    const Board board = BoardFromFen(kStartFen);
    FakeSearchHost host;
    Search search(host);
    SearchResult result;
    search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 2), false, result);
    EXPECT_EQ(result.depth, 2);
    EXPECT_EQ(result.last_depth, 2);
    // The start position has 20 legal moves, so a count above 20 takes more than a single pass
    // over the root moves.
    EXPECT_GT(result.nodes, 20);
    EXPECT_GT(result.evaluations, 0);
}

TEST(SearchTest, ThirdRepetitionAtTheRootIsADraw) {
    Board board = BoardFromFen(kStartFen);
    PositionHistory history(board);
    // The knights go out and back twice. The start position stands on the board at the outset,
    // after four half-moves and after eight, which makes three times; the history counts the
    // position it was built with.
    Play(board, history, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
    FakeSearchHost host;
    Search search(host);
    SearchResult result;
    const Move move = search.FindBestMove(board, history, Control(TimeControlType::Ply, 2), false, result);
    EXPECT_TRUE(move.IsNull());
    EXPECT_EQ(result.state, kDraw);
    // A draw scores minus the static evaluation, not 0.
    EXPECT_EQ(result.value, -(ScoreMaterial(board, board.SideToMove()) + ScorePositional(board)));
}

TEST(SearchTest, SecondRepetitionIsPlayedOn) {
    Board board = BoardFromFen(kStartFen);
    PositionHistory history(board);
    // Once out and back brings the start position up for the second time, one short of a draw.
    Play(board, history, "g1f3 g8f6 f3g1 f6g8");
    FakeSearchHost host;
    Search search(host);
    SearchResult result;
    EXPECT_FALSE(search.FindBestMove(board, history, Control(TimeControlType::Ply, 2), false, result).IsNull());
    EXPECT_EQ(result.state, kNormal);
}

TEST(SearchTest, LeavesBoardHistoryAndCountersAsFound) {
    Board board = BoardFromFen(kKiwipeteFen);
    PositionHistory history(board);
    Play(board, history, "e1g1 e8c8");
    // Copied after the two castling moves, so the comparison is with the very position handed to
    // the search.
    const Board before = board;
    const int count = history.Count();
    FakeSearchHost host;
    Search search(host);
    SearchResult result;
    search.FindBestMove(board, history, Control(TimeControlType::Ply, 3), false, result);
    EXPECT_TRUE(board.SamePosition(before));
    EXPECT_EQ(history.Count(), count);
    // The position on the board is itself counted, so 1 means that it has stood once.
    EXPECT_EQ(history.RepetitionCount(board), 1);
}

// Searches of one middlegame under each timed control on virtual time:
// one second per 2000 examined moves.
struct TimedCase {
    const char* name;
    TimeControl control;
    int used;          // seconds the clock shows for the side
    int moves_played;  // full moves in the game record
    // For game_12s, 500 seconds over 40 moves give 12.5, cut to a limit of 12, and two ticks more
    // make 14.
    int max_elapsed;   // the limit plus two timer ticks
};

void PrintTo(const TimedCase& c, std::ostream* os) {
    *os << c.name << ": " << TimeControlTypeName(c.control.type) << " " << c.control.value << " moves, "
        << c.control.minutes << " min; " << c.used << " s used after " << c.moves_played << " moves";
}

// At move 80 the divisor 60 - 80 would be negative, so the reserve of 10 moves takes its place:
// 500 / 10 = 50 seconds, and 52 with the two ticks. With 900 of 600 seconds used there is no time
// left to share out, yet the search must still return a move, within 3 seconds.
const TimedCase kTimedCases[] = {
    {"time_5s", Control(TimeControlType::Time, 5), 0, 0, 7},
    {"game_12s", Control(TimeControlType::Game, 0, 10), 100, 20, 14},  // (600 - 100) / (60 - 20)
    {"tournament_72s", Control(TimeControlType::Tournament, 40, 60), 0, 0, 74},
    {"game_at_move_80", Control(TimeControlType::Game, 0, 10), 100, 80, 52},  // reserve of 10 moves
    {"game_time_used_up", Control(TimeControlType::Game, 0, 10), 900, 30, 3},
};

class TimedTest : public ::testing::TestWithParam<TimedCase> {};

// The used time and the length of the record are the inputs from which the search works out its
// limit, so both are set up before it starts. The bounds on the elapsed time are loose because the
// stop depends on when a tick falls.
TEST_P(TimedTest, StopsInTime) {
    const TimedCase& c = GetParam();
    const Board board = BoardFromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9");
    // A record of irreversible moves elsewhere: long, but no repetitions.
    PositionHistory history(board);
    Board other = BoardFromFen(kStartFen);
    const UndoableMove pawn(other, Move(SquareFromText("e2"), SquareFromText("e4")));
    other.DoMove(pawn);
    // The record holds half-moves, two to a full move: 20 moves played become 40 entries. The same
    // entry is added again and again, as its number matters here and not its content.
    for (int i = 0; i < 2 * c.moves_played; ++i) history.Add(other, pawn);
    FakeSearchHost host(2000);
    // The clock is kept per side, and the side to move in the searched position is the one that
    // pays.
    host.used[board.SideToMove()] = c.used;
    Search search(host);
    SearchResult result;
    const Move move = search.FindBestMove(board, history, c.control, false, result);
    EXPECT_FALSE(move.IsNull());
    EXPECT_EQ(result.state, kNormal);
    EXPECT_LE(result.elapsed, c.max_elapsed);
    EXPECT_GE(result.elapsed, 1);
    EXPECT_GE(host.ticks, result.elapsed - 1);  // the clock ticks while the engine thinks
    EXPECT_EQ(host.ActiveTimers(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Controls, TimedTest, ::testing::ValuesIn(kTimedCases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(SearchTest, TimeControlStopsOnTheTickAfterItsLimit) {
    // The stop lands on the first timer tick after more than the limit of
    // whole seconds has passed.
    const Board board = BoardFromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9");
    FakeSearchHost host(500);
    Search search(host);
    SearchResult result;
    search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Time, 5), false, result);
    // With a limit of 5, the tick at 5 seconds is not yet past it; the tick at 6 is the first that
    // is.
    EXPECT_EQ(result.elapsed, 6);
}

TEST(SearchTest, StopFromInsideThePumpEndsTheSearch) {
    const Board board = BoardFromFen(kKiwipeteFen);
    FakeSearchHost host;
    Search search(host);
    // The hook receives the number of the pump call. It returns Nothing even on the call that
    // stops the search, so the end must come from Stop itself and not from the pump's answer.
    host.hook = [&](long call) {
        if (call == 3000) search.Stop();
        return PumpResult::Nothing;
    };
    SearchResult result;
    const Move move =
        search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 8), false, result);
    EXPECT_EQ(result.state, kInterrupted);
    EXPECT_LE(host.pumps, 3000);  // nothing is pumped once the search is stopped
    // Eight plies from this position must need more than 3000 pump calls, or the search would
    // finish before the stop and the test would fail.
    EXPECT_LT(result.depth, 8);
    // Whatever was best so far is a real move of the position, never a voided one.
    if (!move.IsNull()) {
        EXPECT_EQ(MatchLegalMove(board, move), move);
    }
}

TEST(SearchTest, QuitTakenByThePumpAbortsAndKillsTheTimer) {
    const Board board = BoardFromFen(kKiwipeteFen);
    FakeSearchHost host(100000);
    // Here the search itself is not told to stop; the pump's return value alone has to end it.
    host.hook = [](long call) { return call == 500 ? PumpResult::Quit : PumpResult::Nothing; };
    Search search(host);
    SearchResult result;
    search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Time, 60), false, result);
    EXPECT_EQ(result.state, kInterrupted);
    // An exact count: after the call that returned Quit, the pump must not be called again while
    // the search unwinds.
    EXPECT_EQ(host.pumps, 500);
    // The timer has to be released on the aborted path as well as on the normal one.
    EXPECT_EQ(host.ActiveTimers(), 0u);
}

TEST(SearchTest, TimerFailureWarnsAndReturnsNoMove) {
    const Board board = BoardFromFen(kStartFen);
    FakeSearchHost host;
    host.timers_fail = true;
    Search search(host);
    SearchResult result;
    // The search cannot start without its timer, but it must still overwrite the result, or the
    // caller would take the old state for the outcome of this turn.
    result.state = kEngineMated;  // left over from an earlier turn
    EXPECT_TRUE(
        search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 2), false, result).IsNull());
    EXPECT_EQ(result.state, kInterrupted);
    // An assertion that ends the test, because the next line reads the first warning.
    ASSERT_EQ(host.warnings.size(), 1u);
    EXPECT_EQ(host.warnings[0], "Too many clocks or timers!");
    // The same Search object is used again: a failed start must not leave it, or the count of
    // running searches, in a state that blocks the next one.
    host.timers_fail = false;
    EXPECT_FALSE(
        search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 2), false, result).IsNull());
}

// Four searches share one host, and each is started from the pump of the one before: outer pumps
// and starts second, second pumps and starts third, third pumps and tries fourth. Three may run at
// once, so the fourth is turned away. The outer search must still arrive at the score of an
// undisturbed one.
TEST(SearchTest, NestedSearchesRunInsideTheOuterOneUpToThree) {
    const Board board = BoardFromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9");
    const PositionHistory history(board);
    // The yardstick runs on a host without a hook, so nothing interrupts it.
    FakeSearchHost quiet;
    Search reference(quiet);
    SearchResult expected;
    reference.FindBestMove(board, history, Control(TimeControlType::Ply, 3), false, expected);

    FakeSearchHost host;
    Search outer(host), second(host), third(host), fourth(host);
    int nesting = 0;
    int ranked = -1, refused = -1;
    SearchResult second_result, fourth_result;
    host.hook = [&](long) {
        // The level is raised before the nested call, because that search pumps the same host and
        // comes back into this hook. Raised afterwards, the hook would start the same search again
        // from within itself. From level 3 on, the hook does nothing.
        if (nesting == 0) {
            nesting = 1;
            second.FindBestMove(board, history, Control(TimeControlType::Ply, 2), true, second_result);
        } else if (nesting == 1) {
            nesting = 2;
            Move moves[8];
            ranked = third.RankMoves(board, history, moves, 8);
        } else if (nesting == 2) {
            nesting = 3;
            EXPECT_EQ(Search::RunningSearches(), 3);
            Move moves[8];
            // Both entry points are tried at the limit: ranking reports 0 moves, and FindBestMove
            // marks its result as interrupted.
            refused = fourth.RankMoves(board, history, moves, 8);
            fourth.FindBestMove(board, history, Control(TimeControlType::Ply, 2), true, fourth_result);
        }
        return PumpResult::Nothing;
    };
    SearchResult result;
    outer.FindBestMove(board, history, Control(TimeControlType::Ply, 3), false, result);
    // The position has more than 8 legal moves, so the ranking fills the array it was given.
    EXPECT_EQ(ranked, 8);
    EXPECT_EQ(refused, 0);  // a fourth search is refused, not fatal
    EXPECT_EQ(fourth_result.state, kInterrupted);
    EXPECT_EQ(second_result.depth, 2);
    EXPECT_EQ(result.value, expected.value);
    EXPECT_EQ(result.depth, 3);
    EXPECT_EQ(Search::RunningSearches(), 0);
}

TEST(SearchTest, MoveRecordedDuringTheSearchStaysInTheGameRecord) {
    // The player's move, played nested while the engine thinks, lands in the
    // document's record; the search works on its own copy.
    Board board = BoardFromFen(kStartFen);
    PositionHistory history(board);
    // The document has its own board but shares the history object with the call, so the nested
    // move changes the record that was passed to the running search.
    Board document = board;
    FakeSearchHost host;
    bool played = false;
    host.hook = [&](long call) {
        // The flag keeps the move from being played twice on the document's board.
        if (call == 100 && !played) {
            played = true;
            Play(document, history, "e2e4");
        }
        return PumpResult::Nothing;
    };
    Search search(host);
    SearchResult result;
    search.FindBestMove(board, history, Control(TimeControlType::Ply, 3), true, result);
    // Exactly one entry: the player's move is kept, and none of the moves tried by the search are
    // left in the record. It ends the test on failure, since the entry is read next.
    ASSERT_EQ(history.Count(), 1);
    EXPECT_EQ(Coordinates(history.Entry(0).move), "e2e4");
    // Play adds the entry after DoMove, so its hash is that of the position reached by e2e4.
    EXPECT_EQ(history.Entry(0).hash, document.HashCode());
}

TEST(SearchTest, RankMovesRanksEveryLegalMove) {
    const Board board = BoardFromFen("k7/8/1K6/8/8/8/8/7R b - - 0 1");
    FakeSearchHost host;
    Search search(host);
    Move moves[8];
    EXPECT_EQ(search.RankMoves(board, PositionHistory(board), moves, 8), 1);
    // White has three legal moves: the captures g2xh3 and h2xg3, and the king step to g1. The
    // pawns cannot advance, as black pawns stand in front of them.
    const Board three = BoardFromFen("7k/8/8/8/8/6pp/6PP/7K w - - 0 1");
    EXPECT_EQ(search.RankMoves(three, PositionHistory(three), moves, 8), 3);
    // The last argument is the room in the array, and the result is cut to it: 3 legal moves, 2
    // returned.
    EXPECT_EQ(search.RankMoves(three, PositionHistory(three), moves, 2), 2);
}

TEST(SearchTest, RankMovesPutsAMateInOneFirst) {
    const Board board = BoardFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    FakeSearchHost host;
    Search search(host);
    Move moves[8];
    // The first slot may be read only if at least one move was ranked, hence the assertion that
    // ends the test.
    ASSERT_GE(search.RankMoves(board, PositionHistory(board), moves, 8), 1);
    EXPECT_EQ(Coordinates(moves[0]), "a1a8");
}

TEST(SearchTest, ResignsOnlyWhenAllowed) {
    const Board board = BoardFromFen("4k3/8/8/8/8/8/qq6/4K3 w - - 0 1");
    for (bool allowed : {false, true}) {
        FakeSearchHost host;
        // The settings are, in order, randomizing, permission to resign and the source of random
        // numbers, which is left empty while randomizing is off.
        Search search(host, SearchSettings{false, allowed, {}});
        SearchResult result;
        search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 2), false, result);
        EXPECT_EQ(result.state, allowed ? kEngineResigns : kNormal);
    }
}

// "Randomize Moves" takes one number per evaluation from the source it is
// given, and none when off; the top draw adds nothing to a score.
TEST(SearchTest, RandomizeDrawsOncePerEvaluationFromItsSource) {
    const Board board = BoardFromFen(kKiwipeteFen);
    // The score without randomizing, with which the runs below are compared.
    SearchResult plain;
    {
        FakeSearchHost host;
        Search search(host);
        search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 1), false, plain);
    }
    for (bool randomize : {false, true}) {
        // The two ends of the range of draws.
        for (int draw : {0, kRandomMax}) {
            int64_t draws = 0;
            FakeSearchHost host;
            Search search(host, SearchSettings{randomize, false, [&] {
                                                   ++draws;
                                                   return draw;
                                               }});
            SearchResult result;
            search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 1), false, result);
            EXPECT_EQ(draws, randomize ? result.evaluations : 0) << randomize << " " << draw;
            // With randomizing on and a draw of 0 the score may differ from the plain one, so only
            // the number of draws is checked there.
            if (!randomize || draw == kRandomMax) {
                EXPECT_EQ(result.value, plain.value) << randomize << " " << draw;
            }
        }
    }
}

// The iterations a search ran, from its trace.
std::vector<int> IterationsRun(const std::vector<std::string>& trace) {
    std::vector<int> depths;
    for (const std::string& line : trace) {
        const size_t at = line.find(" ply search result: ");
        // In "1 ply search result: a1-a8" the match is at 1, and the text before it gives depth 1.
        // Lines that begin with a space are passed over, which also keeps an empty string from
        // reaching stoi when the match is at 0.
        if (at != std::string::npos && line[0] != ' ') depths.push_back(std::stoi(line.substr(0, at)));
    }
    return depths;
}

// The engine's turn after a prediction is searched as a fresh search is:
// every iteration from one ply, at the same cost, whatever the result still
// holds of the search that expected the player's move.
TEST(SearchTest, SearchesAfreshWhateverWasPredicted) {
    const Board before = BoardFromFen("r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N1PN2/PP3PPP/R2QKB1R w KQ - 0 9");
    FakeSearchHost host;
    SearchResult prediction;
    const Move predicted =
        Search(host).FindBestMove(before, PositionHistory(before), Control(TimeControlType::Ply, 3), true, prediction);
    ASSERT_EQ(prediction.line[0], predicted);
    // The line must hold a reply as its second move, as the stale case replaces that entry.
    ASSERT_FALSE(prediction.line[1].IsNull());

    const struct {
        const char* name;
        bool predicted_played;  // else another move was played
        bool stale_line;        // the result's line is not the prediction's
    } cases[] = {
        {"predicted_played", true, false},
        {"other_move_played", false, false},
        {"stale_line", true, true},
    };
    for (const auto& c : cases) {
        Board board = before;
        PositionHistory history(before);
        Move played = predicted;
        if (!c.predicted_played) {
            MoveList moves;
            const int n = GenerateLegalMoves(before, moves);
            // Takes the first legal move that differs from the predicted one: the loop ends as
            // soon as played has changed.
            for (int i = 0; i < n && played == predicted; ++i) played = moves[i];
        }
        const UndoableMove u(board, played);
        board.DoMove(u);
        history.Add(board, u);

        FakeSearchHost fresh_host;
        SearchResult fresh;
        // The yardstick for this case: the same position and history with an empty result to start
        // from.
        const Move fresh_move =
            Search(fresh_host).FindBestMove(board, history, Control(TimeControlType::Ply, 3), true, fresh);

        // A fresh copy for each case, since the search writes into the result it is given.
        SearchResult result = prediction;
        if (c.stale_line) result.line[1] = Move(Square(51), Square(35));  // d2-d4, a move of the side that moved
        FakeSearchHost traced;
        traced.tracing = true;
        Search search(traced);
        // The prediction's killers are in the table, as in the game.
        SearchResult again;
        // This comes after the fresh search and right before the measured one, because the killer
        // table is shared and the fresh search has left its own moves there.
        Search(host).FindBestMove(before, PositionHistory(before), Control(TimeControlType::Ply, 3), true, again);
        const Move move = search.FindBestMove(board, history, Control(TimeControlType::Ply, 3), true, result);
        // The extra parentheses keep the macro from taking the commas in the braces as separators
        // between its arguments.
        EXPECT_EQ(IterationsRun(traced.trace), (std::vector<int>{1, 2, 3})) << c.name;
        EXPECT_EQ(result.depth, 3) << c.name;
        // Equal node counts are the strict part of the check: a search that drew on the old result
        // could choose the same move at another cost.
        EXPECT_EQ(result.nodes, fresh.nodes) << c.name;
        EXPECT_EQ(move, fresh_move) << c.name;
    }
}

// The game's reply after a prediction never costs more than a fresh search
// of the same position, on the positions tools/bench measures.
TEST(SearchTest, ContinuedReplyCostsNoMoreThanAFreshOneOnTheBenchSet) {
    // The path is built from the source directory set at compile time, so the test does not depend
    // on the directory it is started from.
    std::ifstream file(std::string(QV_SOURCE_DIR) + "/tests/bench/middlegames.fen");
    ASSERT_TRUE(file);
    std::vector<Board> positions;
    for (std::string fen; std::getline(file, fen);) {
        // Empty lines and lines that start with # are skipped.
        if (!fen.empty() && fen[0] != '#') positions.push_back(BoardFromFen(fen));
    }
    // Without positions the loops below would check nothing and the test would pass.
    ASSERT_FALSE(positions.empty());
    // The game's prediction depth; its fixed depths 1 to 3.
    for (int prediction : {3}) {
        for (int depth : {1, 2, 3}) {
            int64_t fresh = 0;
            int64_t continued = 0;
            for (size_t i = 0; i < positions.size(); ++i) {
                const ContinuationCost cost = MeasureContinuation(positions[i], prediction, depth);
                ASSERT_FALSE(cost.predicted.IsNull()) << i;
                // Checked per position, so that a saving on one cannot hide a loss on another. The
                // number in the message counts the positions kept, from 1, and not the lines of
                // the file.
                EXPECT_LE(cost.continued_nodes, cost.fresh_nodes)
                    << "position " << i + 1 << ", depth " << depth << ", prediction " << prediction;
                fresh += cost.fresh_nodes;
                continued += cost.continued_nodes;
            }
            EXPECT_LE(continued, fresh) << "depth " << depth << ", prediction " << prediction;
        }
    }
}

TEST(SearchTest, TraceOnlyWhenAsked) {
    const Board board = BoardFromFen("6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1");
    for (bool on : {false, true}) {
        FakeSearchHost host;
        host.tracing = on;
        Search search(host);
        SearchResult result;
        search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 2), false, result);
        if (!on) {
            EXPECT_TRUE(host.trace.empty());
            continue;
        }
        // The search is for whole trace lines, so spacing counts too: three spaces before value
        // here, and one in front of cap_score below.
        EXPECT_NE(std::find(host.trace.begin(), host.trace.end(), "1 ply search result: a1-a8   value = 9999"),
                  host.trace.end());
        EXPECT_NE(std::find(host.trace.begin(), host.trace.end(), "trying 0. a1-a8"), host.trace.end());
        EXPECT_NE(std::find(host.trace.begin(), host.trace.end(), " cap_score = -81"), host.trace.end());
    }
}

TEST(SearchTest, PositionWithTheMostMovesFitsTheLists) {
    // 218 moves for White: every root and ply list must hold them.
    const Board board = BoardFromFen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
    FakeSearchHost host;
    Search search(host);
    SearchResult result;
    const Move move =
        search.FindBestMove(board, PositionHistory(board), Control(TimeControlType::Ply, 2), false, result);
    EXPECT_FALSE(move.IsNull());
    // A count of at least 218 means that the root list was not cut short.
    EXPECT_GE(result.nodes, 218);
    Move moves[8];
    // The caller's array takes 8 moves, but the ranking behind it still has to cope with all 218.
    EXPECT_GE(search.RankMoves(board, PositionHistory(board), moves, 8), 1);
}

TEST(SearchResultTest, EndOfGameStates) {
    // The states are ordered by number: those below 3 leave the game open, those from 3 on end it.
    // A new state has to be placed on the right side of that border.
    for (int s = 0; s < kGameStateCount; ++s) EXPECT_EQ(IsEndOfGame(s), s >= 3) << s;
    SearchResult r;
    r.state = kDraw;
    r.nodes = 5;
    r.Clear();
    EXPECT_EQ(r.state, kNormal);
    EXPECT_EQ(r.nodes, 0);
}

}  // namespace
}  // namespace engine::testing
