/*
 * Plays games through the document under simulated time and checks what the clock charges, shows
 * and reports. A test calls Start with its settings, sets the clock going with OnNewGameChoice,
 * then mixes session.RunFor, which lets time pass, with Play, which ends the mover's stint.
 * Results are read back from the game clock, the texts on the clock face and the notices collected
 * in frame. cmd::kPause is a toggle: the same command pauses a running clock and resumes a paused
 * one.
 */
#include "game_fixture.h"

namespace app::test {
namespace {

using engine::kBlack;
using engine::kWhite;

constexpr int64_t kSecond = 1000;
// Equal to the ten minutes Control allows, so a run of this plus five seconds, 605 in all, passes
// the end of a countdown.
constexpr int64_t kTenMinutes = 600 * kSecond;

// Gives every control type the same ten minutes and ten moves, so that cases differ by type alone.
// The tests below expect "Game" and "Tournament" to count down and "Ply" and "Time" to raise no
// flag.
Prefs Control(const char* type) {
    Prefs prefs;
    prefs.search_type = type;
    prefs.minutes = 10;
    prefs.moves = 10;
    return prefs;
}

TEST_F(GameTest, CountdownsFlagTheFallenSideOnce) {
    const struct {
        const char* type;
        bool white_moves_first;
        std::vector<std::string> notices;
    } cases[] = {
        {"Game", false, {"White loses on time!"}},
        {"Game", true, {"Black loses on time!"}},
        {"Tournament", false, {"White loses on time!"}},
        {"Tournament", true, {"Black loses on time!"}},
        {"Ply", false, {}},
        {"Time", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.white_moves_first ? " after a move" : " at the start"));
        Start(Control(c.type));
        chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
        if (c.white_moves_first) Play("e2", "e4");
        // The side to move, White or after e2-e4 Black, uses up its 600 seconds here.
        session.RunFor(kTenMinutes + 5 * kSecond);
        // Another full ten minutes would bring a second notice if a flag could fall twice.
        session.RunFor(kTenMinutes);
        EXPECT_EQ(frame.notices, c.notices);
        // The game is taken down by hand so that the next case's Start begins afresh; the notices
        // are kept in frame and would otherwise count against the next case.
        TearDown();
        chess.reset();
        frame.notices.clear();
    }
}

TEST_F(GameTest, MovesInMinutesStartTheSecondaryPeriodWithTheTimeLeft) {
    Prefs prefs = Control("Tournament");
    prefs.secondary_type = "Tournament";
    Start(prefs);
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    // Both knights go out and back in four plies, so the list can be cycled with i % 4 for as long
    // as the test needs.
    const char* moves[][2] = {{"g1", "f3"}, {"g8", "f6"}, {"f3", "g1"}, {"f6", "g8"}};
    for (int i = 0; i < 19; ++i) {
        // White thinks 5 seconds on even plies and Black 1 second on odd ones. The 19 plies give
        // White ten moves in 50 seconds and Black nine in 9, hence Black's 600 - 9 = 591 below.
        session.RunFor(i % 2 == 0 ? 5 * kSecond : kSecond);
        Play(moves[i % 4][0], moves[i % 4][1]);
    }
    // White's tenth move was its period's last: 600 - 50 + 600 left.
    EXPECT_EQ(chess->GameClock().Shown(kWhite), 1150);
    EXPECT_EQ(chess->TimeState(kWhite).period, 1);
    EXPECT_EQ(chess->TimeState(kWhite).start_move, 10);
    EXPECT_EQ(chess->GameClock().Shown(kBlack), 591);
    EXPECT_EQ(chess->TimeState(kBlack).period, 0);
    session.RunFor(kSecond);
    // Black's own tenth move, after one more second, ends its period: 600 - 10 + 600 = 1190.
    Play("f6", "g8");
    EXPECT_EQ(chess->GameClock().Shown(kBlack), 1190);
    EXPECT_EQ(chess->TimeState(kBlack).period, 1);
    // A new game starts both sides again at the primary control.
    chess->Perform(cmd::kNewGame);
    EXPECT_EQ(chess->TimeState(kWhite).period, 0);
    EXPECT_EQ(chess->GameClock().Shown(kWhite), 600);
}

// The search the flag stopped plays nothing; the notice comes after it, and
// then the engine, still to move, thinks again: play may go on.
TEST_F(GameTest, FlagFallWhileTheEngineThinksStopsItsSearch) {
    Start(Control("Game"));
    chess->OnNewGameChoice(cmd::kChoiceWhite);
    session.RunUntilIdle();
    // The queued action moves the clock past Black's ten minutes while the search is under way, so
    // the flag falls in the middle of it.
    frame.on_thinking = [this]() { actions.Queue([this]() { session.Clock().Advance(kTenMinutes + 5 * kSecond); }); };
    std::vector<int> moves_at_notice;
    // The log position is taken at the moment of the notice: 1 means only e2-e4 had been played,
    // and the engine's later reply makes it 2.
    frame.on_notice = [&](const std::string&) { moves_at_notice.push_back(chess->GetMoveLog().Current()); };
    Play("e2", "e4");
    EXPECT_EQ(frame.notices, std::vector<std::string>{"Black loses on time!"});
    EXPECT_EQ(moves_at_notice, std::vector<int>{1}) << "the stopped search's move is not played";
    EXPECT_EQ(chess->GetMoveLog().Current(), 2);
    EXPECT_TRUE(chess->LocalToMove());
    EXPECT_FALSE(frame.thinking);
}

// White is charged 10 seconds, and Black 3 + 2 = 5 around the second pause. The move made while
// paused restarts the clock without a "Clock resumed" notice, so three notices are expected, not
// four.
TEST_F(GameTest, PausedTimeIsNeverCharged) {
    Start();
    std::vector<bool> running_at_notice;
    frame.on_notice = [&](const std::string&) { running_at_notice.push_back(chess->GameClock().IsRunning()); };
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    session.RunFor(10 * kSecond);
    chess->Perform(cmd::kPause);
    session.RunFor(100 * kSecond);
    EXPECT_EQ(chess->GameClock().RunningShown(), 10);
    // A move while paused charges the stint as it stood, not the calendar.
    Play("e2", "e4");
    EXPECT_EQ(chess->GameClock().GetUsed(kWhite), 10);
    EXPECT_TRUE(chess->GameClock().IsRunning());
    session.RunFor(3 * kSecond);
    chess->Perform(cmd::kPause);
    session.RunFor(50 * kSecond);
    chess->Perform(cmd::kPause);
    session.RunFor(2 * kSecond);
    Play("e7", "e5");
    EXPECT_EQ(chess->GameClock().GetUsed(kBlack), 5);
    EXPECT_EQ(frame.notices, (std::vector<std::string>{"Clock paused", "Clock paused", "Clock resumed"}));
    EXPECT_EQ(running_at_notice, (std::vector<bool>{true, true, false})) << "the clock changes after the notice";
}

// While paused, the side to move shows its time with the stint before the
// pause; no tick comes to correct a redraw.
TEST_F(GameTest, PausedClockShowsTheSideToMovesTime) {
    // The "Ply" rows count up from zero; the "Game" rows count down from 600, so 7 seconds used
    // show 593, or 00:09:53, and 2 seconds used show 00:09:58.
    const struct {
        const char* type;
        bool after_a_move;
        const char* white;
        const char* black;
    } cases[] = {
        {"Ply", false, "00:00:07", "00:00:00"},
        {"Ply", true, "00:00:02", "00:00:07"},
        {"Game", false, "00:09:53", "00:10:00"},
        {"Game", true, "00:09:58", "00:09:53"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.after_a_move ? " after a move" : " at the start"));
        Start(Control(c.type));
        chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
        if (c.after_a_move) {
            session.RunFor(2 * kSecond);
            Play("e2", "e4");
        }
        session.RunFor(7 * kSecond);
        Command(cmd::kPause);
        session.RunFor(30 * kSecond);
        EXPECT_EQ(clock->WhiteText(), c.white);
        EXPECT_EQ(clock->BlackView()->Text(), c.black);
        TearDown();
        chess.reset();
        frame.notices.clear();
    }
}

// The clock's display is brought up to date each second only while the
// clock runs: a game waiting at the start or paused sleeps.
TEST_F(GameTest, TheClockDisplayRestsWhileTheClockDoesNot) {
    Start();
    // Counts the timer wakeups during the given milliseconds, after one extra second that is run
    // but not counted.
    auto wakeups_over = [&](int64_t ms) {
        session.RunFor(kSecond);  // what a change left to show is shown
        const int before = session.TimerWakeups();
        session.RunFor(ms);
        return session.TimerWakeups() - before;
    };
    EXPECT_EQ(wakeups_over(5 * kSecond), 0) << "at the start";
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    EXPECT_GE(wakeups_over(3 * kSecond), 3) << "running";
    chess->Perform(cmd::kPause);
    EXPECT_EQ(wakeups_over(5 * kSecond), 0) << "paused";
    chess->Perform(cmd::kPause);
    EXPECT_GE(wakeups_over(3 * kSecond), 3) << "resumed";
    // Each of the two running measurements takes 1 + 3 seconds and the paused one adds nothing: 4
    // + 4 = 8.
    EXPECT_EQ(clock->WhiteText(), "00:00:08");
}

TEST_F(GameTest, ClockShowsUsedTimeOnTheFace) {
    Start();
    chess->OnNewGameChoice(cmd::kChoiceTwoPlayers);
    session.RunFor(65 * kSecond);
    EXPECT_EQ(clock->WhiteText(), "00:01:05");
    Play("e2", "e4");
    session.RunFor(3 * kSecond);
    EXPECT_EQ(clock->BlackView()->Text(), "00:00:03");
}

}  // namespace
}  // namespace app::test
