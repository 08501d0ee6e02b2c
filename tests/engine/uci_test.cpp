#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "search_limits.h"

namespace {

using engine::TimeControl;
using engine::TimeControlType;

// A timed search stops at the first clock tick past its limit: somewhere
// after limit ticks and at most one tick later.
struct StopWindow {
    double earliest_ms;
    double latest_ms;
};
StopWindow WindowOf(const TimeControl& control) {
    const double tick_ms = 1000.0 / uci::kUnitsPerSecond;
    return {control.value * tick_ms, (control.value + 1) * tick_ms};
}

TEST(UciLimits, TimedSearchesEndNoMoreThanOneTickShortOfTheirBudget) {
    const double tick_ms = 1000.0 / uci::kUnitsPerSecond;
    const struct {
        const char* go;
        engine::Side side;
        double budget_ms;
    } cases[] = {
        {"movetime 200", engine::kWhite, 200},
        {"movetime 90", engine::kBlack, 90},
        {"movetime 2500", engine::kWhite, 2500},
        {"wtime 60000 btime 1000", engine::kWhite, 3000},  // a twentieth of the clock
        {"wtime 1000 btime 60000", engine::kBlack, 3000},
        {"wtime 60000 winc 2000", engine::kWhite, 4500},    // plus three quarters of the increment
        {"wtime 10000 movestogo 1", engine::kWhite, 2500},  // never more than a quarter of the clock
    };
    for (const auto& c : cases) {
        std::istringstream words(c.go);
        const TimeControl control = uci::ControlFor(words, c.side);
        ASSERT_EQ(control.type, TimeControlType::Time) << c.go;
        const StopWindow window = WindowOf(control);
        EXPECT_LE(window.latest_ms, c.budget_ms) << c.go;
        EXPECT_GE(window.earliest_ms, c.budget_ms - tick_ms) << c.go;
    }
}

TEST(UciLimits, DepthsAndShortClocksAreFixedDepthSearches) {
    const struct {
        const char* go;
        int depth;
    } cases[] = {{"depth 4", 4}, {"", 6}, {"wtime 900 btime 60000", uci::kShallowDepth}};
    for (const auto& c : cases) {
        std::istringstream words(c.go);
        const TimeControl control = uci::ControlFor(words, engine::kWhite);
        EXPECT_EQ(control.type, TimeControlType::Ply) << c.go;
        EXPECT_EQ(control.value, c.depth) << c.go;
    }
}

// Runs the UCI program on the given input and returns what it printed.
std::string RunUci(const std::string& input) {
    const std::string command = "printf '" + input + "' | " QV_UCI_PROGRAM;
    FILE* out = popen(command.c_str(), "r");
    if (!out) return {};
    std::string text;
    char buffer[256];
    while (size_t n = fread(buffer, 1, sizeof buffer, out)) text.append(buffer, n);
    pclose(out);
    return text;
}

// A refused position leaves no board the caller means: answering with a
// move of the previous one would play a move of another game.
TEST(UciProgram, RefusedPositionIsAnsweredWithTheNullMoveUntilAGoodOne) {
    const std::string out = RunUci(
        "position startpos moves e2e4\\n"
        "position startpos moves e2e4 e7e6 e4e6\\n"
        "go depth 1\\n"
        "position fen 8/8/8/8/8/8/8/8 w - - 0 1\\n"
        "go depth 1\\n"
        "position startpos moves e2e4 e7e5\\n"
        "go depth 1\\n"
        "quit\\n");
    std::istringstream lines(out);
    std::string line;
    std::vector<std::string> answers;
    while (std::getline(lines, line))
        if (line.rfind("bestmove", 0) == 0) answers.push_back(line);
    ASSERT_EQ(answers.size(), 3u) << out;
    EXPECT_EQ(answers[0], "bestmove 0000");
    EXPECT_EQ(answers[1], "bestmove 0000");
    EXPECT_NE(answers[2], "bestmove 0000");
}

// "quit" ends the program while its reader thread still takes lines; they
// must land in live memory (the sanitizer build reports any that do not).
TEST(UciProgram, QuitWhileInputKeepsArrivingEndsCleanly) {
    // A broken exit can hang in the sanitizer's report: a minute ends it.
    const std::string command =
        "{ echo quit; yes isready | head -n 200000; } | timeout 60 " QV_UCI_PROGRAM " >/dev/null";
    for (int run = 0; run < 3; ++run) EXPECT_EQ(std::system(command.c_str()), 0) << "run " << run;
}

}  // namespace
