// The engine behind the UCI protocol (the subset a match runner needs), so
// that it can play other engines. Time limits map onto the engine's own
// per-move control on a clock of tenths of a second.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/fen.h"
#include "engine/legal_moves.h"
#include "engine/opening_book.h"
#include "engine/plain_search_host.h"
#include "engine/position_check.h"
#include "engine/search.h"

namespace {

constexpr int kUnitsPerSecond = 10;

// Lines from standard input, read on their own thread so that "stop" and
// "quit" reach a running search through its pump.
class InputQueue {
public:
    InputQueue() : reader_([this] { Read(); }) { reader_.detach(); }

    std::string Wait() {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !lines_.empty(); });
        std::string line = lines_.front();
        lines_.pop_front();
        pending_ = !lines_.empty();
        return line;
    }
    // The first waiting line when it is one a search must react to.
    bool TakeUrgent(std::string& out) {
        if (!pending_.load(std::memory_order_relaxed)) return false;
        std::lock_guard lock(mutex_);
        if (lines_.empty()) return false;
        const std::string& front = lines_.front();
        if (front != "stop" && front != "quit" && front != "isready") return false;
        out = front;
        lines_.pop_front();
        pending_ = !lines_.empty();
        return true;
    }

private:
    void Read() {
        std::string line;
        while (std::getline(std::cin, line)) Push(line);
        Push("quit");
    }
    void Push(std::string line) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        pending_ = true;
        ready_.notify_one();
    }

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<std::string> lines_;
    std::atomic<bool> pending_{false};
    std::thread reader_;
};

class UciHost : public engine::PlainSearchHost {
public:
    explicit UciHost(InputQueue& input) : PlainSearchHost(kUnitsPerSecond), input_(input) {}

    engine::PumpResult PumpOne() override {
        const engine::PumpResult timers = PlainSearchHost::PumpOne();
        if (timers != engine::PumpResult::Nothing) return timers;
        std::string line;
        if (!input_.TakeUrgent(line)) return engine::PumpResult::Nothing;
        if (line == "isready") {
            std::printf("readyok\n");
            std::fflush(stdout);
        } else {
            if (line == "quit") quit = true;
            if (search) search->Stop();
        }
        return engine::PumpResult::Dispatched;
    }

    engine::Search* search = nullptr;
    bool quit = false;

private:
    InputQueue& input_;
};

std::string UciMove(const engine::Move& m) {
    if (m.IsNull()) return "0000";
    std::string s;
    s += m.From().FileLetter();
    s += m.From().RankDigit();
    s += m.To().FileLetter();
    s += m.To().RankDigit();
    if (m.IsPromotion()) s += "?pnbrqk?"[m.Promotion() & 7];
    return s;
}

engine::Move ParseUciMove(const engine::Board& board, const std::string& text) {
    if (text.size() < 4) return engine::Move();
    const engine::Square from = engine::SquareFromText(text.c_str());
    const engine::Square to = engine::SquareFromText(text.c_str() + 2);
    int promotion = engine::kNoPromotion;
    if (text.size() > 4) {
        const size_t p = std::string("??nbrq").find(text[4]);
        if (p == std::string::npos || p < 2) return engine::Move();
        promotion = static_cast<int>(p);
    }
    if (!from.IsValid() || !to.IsValid()) return engine::Move();
    return engine::MatchLegalMove(board, engine::Move(from, to, promotion));
}

struct Game {
    engine::Board board;
    engine::PositionHistory history;
};

bool SetPosition(std::istringstream& in, Game& game) {
    std::string word;
    in >> word;
    engine::Board board;
    if (word == "fen") {
        std::string fen, field;
        while (in >> field && field != "moves") fen += field + " ";
        std::istringstream fen_in(fen);
        engine::FenError error = engine::FenError::kNone;
        engine::ReadFen(fen_in, board, &error);
        if (error != engine::FenError::kNone || engine::CheckPosition(board) != engine::PositionProblem::kNone) {
            return false;
        }
        engine::DropImpossibleCastling(board);
        word = field;
    } else if (word == "startpos") {
        board.SetInitialPosition();
        in >> word;
    } else {
        return false;
    }
    game.board = board;
    game.history = engine::PositionHistory(board);
    if (word != "moves") return true;
    std::string text;
    while (in >> text) {
        const engine::Move m = ParseUciMove(game.board, text);
        if (m.IsNull()) return false;
        const engine::UndoableMove u(game.board, m);
        game.board.DoMove(u);
        game.history.Add(game.board, u);
    }
    return true;
}

engine::TimeControl ControlFor(std::istringstream& in, engine::Side side) {
    engine::TimeControl control;
    control.Set(engine::TimeControlType::Ply, 6, 0);
    long time[2] = {-1, -1}, inc[2] = {0, 0};
    long movestogo = 0, movetime = -1;
    std::string word;
    while (in >> word) {
        long value = 0;
        if (word == "infinite") {
            control.Set(engine::TimeControlType::Time, 1 << 30, 0);
            return control;
        }
        if (!(in >> value)) break;
        if (word == "depth") control.Set(engine::TimeControlType::Ply, static_cast<int>(value), 0);
        else if (word == "wtime") time[engine::kWhite] = value;
        else if (word == "btime") time[engine::kBlack] = value;
        else if (word == "winc") inc[engine::kWhite] = value;
        else if (word == "binc") inc[engine::kBlack] = value;
        else if (word == "movestogo") movestogo = value;
        else if (word == "movetime") movetime = value;
    }
    long budget = movetime;
    if (budget < 0 && time[side] >= 0) {
        const long remaining = time[side];
        if (remaining < 1000) {
            // Too little left for a timed search: a shallow fixed depth.
            control.Set(engine::TimeControlType::Ply, 3, 0);
            return control;
        }
        budget = remaining / (movestogo > 0 ? movestogo + 1 : 20) + inc[side] * 3 / 4;
        budget = std::min(budget, remaining / 4);
    }
    if (budget >= 0) {
        // The search stops one to two ticks after its limit has passed.
        const long units = budget * kUnitsPerSecond / 1000 - 2;
        control.Set(engine::TimeControlType::Time, static_cast<int>(std::max(0L, units)), 0);
    }
    return control;
}

engine::Move AnyLegalMove(const engine::Board& board) {
    engine::MoveList moves;
    return engine::GenerateLegalMoves(board, moves) > 0 ? moves[0] : engine::Move();
}

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

}  // namespace

int main() {
    std::ios::sync_with_stdio(false);
    InputQueue input;
    UciHost host(input);
    Game game;
    game.board.SetInitialPosition();
    game.history = engine::PositionHistory(game.board);
    bool own_book = false;
    std::string book_dir = QV_BOOK_DIR;
    std::unique_ptr<engine::OpeningBook> book;

    while (!host.quit) {
        const std::string line = input.Wait();
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "uci") {
            std::printf("id name Quorvel\nid author the Quorvel team\n");
            std::printf("option name OwnBook type check default false\n");
            std::printf("option name BookDir type string default %s\n", book_dir.c_str());
            std::printf("uciok\n");
        } else if (command == "isready") {
            std::printf("readyok\n");
        } else if (command == "setoption") {
            std::string word, name, value;
            in >> word >> name >> word;
            std::getline(in >> std::ws, value);
            if (name == "OwnBook") own_book = value == "true";
            if (name == "BookDir") book_dir = value;
            book.reset();
        } else if (command == "ucinewgame") {
            game.board.SetInitialPosition();
            game.history = engine::PositionHistory(game.board);
        } else if (command == "position") {
            if (!SetPosition(in, game)) std::printf("info string bad position: %s\n", line.c_str());
        } else if (command == "go") {
            const engine::TimeControl control = ControlFor(in, game.board.SideToMove());
            engine::Move move;
            if (own_book) {
                if (!book) {
                    book = std::make_unique<engine::OpeningBook>(ReadFile(book_dir + "/bookw.bin"),
                                                                 ReadFile(book_dir + "/bookb.bin"));
                }
                move = book->BookMove(game.board);
            }
            if (move.IsNull()) {
                engine::Search search(host);
                engine::SearchResult result;
                host.search = &search;
                move = search.FindBestMove(game.board, game.history, control, true, result);
                host.search = nullptr;
                std::printf("info depth %d score cp %d nodes %lld time %d\n", result.depth,
                            result.value * 100 / 64, static_cast<long long>(result.nodes),
                            result.elapsed * 1000 / kUnitsPerSecond);
                if (move.IsNull()) {
                    // A root draw or a stop before the first move: still answer.
                    engine::Move ranked[1];
                    move = search.RankMoves(game.board, game.history, ranked, 1) > 0 ? ranked[0]
                                                                                      : AnyLegalMove(game.board);
                }
            }
            std::printf("bestmove %s\n", UciMove(move).c_str());
        } else if (command == "quit") {
            break;
        }
        std::fflush(stdout);
    }
    return 0;
}
