// The engine behind the UCI protocol (the subset a match runner needs), so
// that it can play other engines. Time limits map onto the engine's own
// per-move control on a clock of milliseconds (search_limits.h).
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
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
#include "platform/random.h"  // the generator alone, inline: nothing of the platform is linked
#include "search_limits.h"

namespace {

using uci::kUnitsPerSecond;

// Lines from standard input, read on their own thread so that "stop" and
// "quit" reach a running search through its pump. The reader blocks in
// std::getline and cannot be joined, so it owns the lines together with the
// queue: a line read after "quit", while main is returning, still lands in
// live memory.
class InputQueue {
public:
    InputQueue() {
        std::thread([lines = lines_] { Read(*lines); }).detach();
    }

    // Blocks until a line is there. Called by the main loop between commands, while TakeUrgent
    // serves a search in progress.
    std::string Wait() {
        Lines& l = *lines_;
        std::unique_lock lock(l.mutex);
        l.ready.wait(lock, [&l] { return !l.queue.empty(); });
        std::string line = l.queue.front();
        l.queue.pop_front();
        l.pending = !l.queue.empty();
        return line;
    }
    // The first waiting line when it is one a search must react to.
    bool TakeUrgent(std::string& out) {
        Lines& l = *lines_;
        // Lets a search poll often without taking the lock. A stale value only delays the line
        // until a later poll, and the queue is checked again under the lock.
        if (!l.pending.load(std::memory_order_relaxed)) return false;
        std::lock_guard lock(l.mutex);
        if (l.queue.empty()) return false;
        const std::string& front = l.queue.front();
        // Only the front line is looked at. Any other command there stays in place, along with
        // what follows it, so commands keep their order.
        if (front != "stop" && front != "quit" && front != "isready") return false;
        out = front;
        l.queue.pop_front();
        l.pending = !l.queue.empty();
        return true;
    }

private:
    struct Lines {
        std::mutex mutex;
        std::condition_variable ready;
        std::deque<std::string> queue;
        std::atomic<bool> pending{false};

        // Trailing carriage returns and spaces are cut because commands are compared whole: "stop
        // \r" must equal "stop".
        void Push(std::string line) {
            while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
            std::lock_guard lock(mutex);
            queue.push_back(std::move(line));
            pending = true;
            ready.notify_one();
        }
    };

    static void Read(Lines& lines) {
        std::string line;
        while (std::getline(std::cin, line)) lines.Push(line);
        // End of input acts as "quit", so the main loop, or a search in progress, ends when the
        // other side closes the pipe.
        lines.Push("quit");
    }

    std::shared_ptr<Lines> lines_ = std::make_shared<Lines>();
};

class UciHost : public engine::PlainSearchHost {
public:
    explicit UciHost(InputQueue& input) : PlainSearchHost(kUnitsPerSecond), input_(input) {}

    // Timers go first; an input line is looked at only when no timer had work. This runs on the
    // searching thread, so stopping the search from here needs no locking.
    engine::PumpResult PumpOne() override {
        const engine::PumpResult timers = PlainSearchHost::PumpOne();
        if (timers != engine::PumpResult::Nothing) return timers;
        std::string line;
        if (!input_.TakeUrgent(line)) return engine::PumpResult::Nothing;
        if (line == "isready") {
            std::printf("readyok\n");
            std::fflush(stdout);
        } else {
            // The line has left the queue and the main loop will never see it, so the flag carries
            // the request there. The stopped search still gets its "bestmove" printed first.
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
    // The promotion code is the index into this string: 2 gives "n" and 5 gives "q", matching the
    // lookup in ParseUciMove.
    if (m.IsPromotion()) s += "?pnbrqk?"[m.Promotion() & 7];
    return s;
}

// Returns the null move for text that is malformed or matches no legal move on this board, so
// callers need a single check.
engine::Move ParseUciMove(const engine::Board& board, const std::string& text) {
    if (text.size() < 4) return engine::Move();
    const engine::Square from = engine::SquareFromText(text.c_str());
    const engine::Square to = engine::SquareFromText(text.c_str() + 2);
    int promotion = engine::kNoPromotion;
    if (text.size() > 4) {
        // The position in the string is the promotion code, "q" giving 5. The two leading fillers
        // take up codes 0 and 1, and the test below refuses a literal "?".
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

// Reads the position into game, which is left as it was when the command
// is refused.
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
        // This is "moves" if the loop stopped at that word; otherwise the FEN ran to the end of
        // the line and the move list below is skipped.
        word = field;
    } else if (word == "startpos") {
        board.SetInitialPosition();
        in >> word;
    } else {
        return false;
    }
    // Moves are played on this copy, so an illegal one halfway through the list leaves the
    // caller's game untouched.
    Game next{board, engine::PositionHistory(board)};
    if (word == "moves") {
        std::string text;
        while (in >> text) {
            const engine::Move m = ParseUciMove(next.board, text);
            if (m.IsNull()) return false;
            // Made from the board before the move is played, while the history is given the board
            // after it; the order of these three lines matters.
            const engine::UndoableMove u(next.board, m);
            next.board.DoMove(u);
            next.history.Add(next.board, u);
        }
    }
    game = std::move(next);
    return true;
}

// The null move comes back only when the side to move has no legal move, and UciMove prints it as
// "0000".
engine::Move AnyLegalMove(const engine::Board& board) {
    engine::MoveList moves;
    return engine::GenerateLegalMoves(board, moves) > 0 ? moves[0] : engine::Move();
}

// A file that cannot be opened yields an empty vector, not an error.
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
    // After a refused "position" no board is the one the caller means: "go"
    // is answered with the null move until a position is accepted.
    bool position_known = true;
    bool own_book = false;
    std::string book_dir = QV_BOOK_DIR;
    std::unique_ptr<engine::OpeningBook> book;
    plat::Random15 book_random;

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
            // Expects "name X value Y": the first and last reads skip the keywords. An option name
            // is therefore a single word.
            std::string word, name, value;
            in >> word >> name >> word;
            // Takes the rest of the line, so a folder name with spaces stays whole.
            std::getline(in >> std::ws, value);
            if (name == "OwnBook") own_book = value == "true";
            if (name == "BookDir") book_dir = value;
            // Drops the loaded book after any option, so the next "go" that wants one reads it
            // from the current folder.
            book.reset();
        } else if (command == "ucinewgame") {
            game.board.SetInitialPosition();
            game.history = engine::PositionHistory(game.board);
            position_known = true;
        } else if (command == "position") {
            position_known = SetPosition(in, game);
            if (!position_known) std::printf("info string bad position: %s\n", line.c_str());
        } else if (command == "go" && !position_known) {
            std::printf("bestmove 0000\n");
        } else if (command == "go") {
            const engine::TimeControl control = uci::ControlFor(in, game.board.SideToMove());
            engine::Move move;
            if (own_book) {
                if (!book) {
                    book = std::make_unique<engine::OpeningBook>(ReadFile(book_dir + "/bookw.bin"),
                                                                 ReadFile(book_dir + "/bookb.bin"),
                                                                 [&book_random] { return book_random.Next(); });
                }
                // A null move here means the book has no answer, and the search below takes over,
                // as it does when the book is off.
                move = book->BookMove(game.board);
            }
            if (move.IsNull()) {
                engine::Search search(host);
                engine::SearchResult result;
                // Lets PumpOne stop this search. The pointer is cleared again below because the
                // object lives only in this block.
                host.search = &search;
                move = search.FindBestMove(game.board, game.history, control, true, result);
                host.search = nullptr;
                // Scores are scaled so that 64 engine units print as 100: a value of 96 becomes
                // 150. The elapsed time is converted from clock units to milliseconds.
                std::printf("info depth %d score cp %d nodes %lld time %d\n", result.depth, result.value * 100 / 64,
                            static_cast<long long>(result.nodes), result.elapsed * 1000 / kUnitsPerSecond);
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
        // Output to a pipe is buffered, and the other program would wait for an answer still held
        // here. PumpOne flushes its own reply, since this line is not reached during a search.
        std::fflush(stdout);
    }
    return 0;
}
