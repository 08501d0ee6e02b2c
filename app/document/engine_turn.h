#pragma once
#include <memory>

#include "app/document/game_search_host.h"
#include "engine/board.h"
#include "engine/move_record.h"
#include "engine/opening_book.h"
#include "engine/position_history.h"
#include "engine/search.h"
#include "engine/search_result.h"
#include "engine/time_control.h"

namespace app {

// The engine's side of the game: its search and opening book, what its last
// turn found, the player's move it expects and the search it runs on the
// player's time.
class EngineTurn {
public:
    // The search on the player's time: the engine's reply to the move it
    // expects, found while the player thinks.
    struct Ponder {
        bool searching = false;
        bool hit = false;   // the player made the expected move during the search
        bool done = false;  // the search ended on its own: reply is ready
        engine::Board position;
        int history_count = 0;
        engine::MoveRecord reply;
        engine::SearchResult result;
    };

    EngineTurn(std::unique_ptr<GameSearchHost> host, std::unique_ptr<engine::OpeningBook> book,
               const engine::SearchSettings& settings);

    engine::SearchHost& Host() { return *host_; }
    // The book's move for the position, or the null move; none once the
    // game left the book's positions (a loaded board file).
    engine::Move BookMove(const engine::Board& position, bool use_book);
    // One search. Preferences changed since the engine was made take effect
    // here, unless a search further out still runs.
    engine::Move Search(const engine::Board& position, const engine::PositionHistory& history,
                        const engine::TimeControl& control, bool background, engine::SearchResult& result,
                        const engine::SearchSettings& settings);
    // Stops the running search of the document, if any.
    void Stop();
    // What a new game forgets.
    void Reset();

    std::unique_ptr<engine::OpeningBook> book;
    engine::SearchResult search_result;  // the last engine turn's
    engine::MoveRecord predicted_move;   // the player's expected move
    bool search_running = false;
    bool book_allowed = true;
    bool ranking_hints = false;      // a hint list is being ranked
    bool reply_from_ponder = false;  // the last reply came from the search on the player's time
    Ponder ponder;

private:
    std::unique_ptr<GameSearchHost> host_;  // before search: the search uses it to the end
    engine::SearchSettings settings_;
    std::unique_ptr<engine::Search> search_;
};

}  // namespace app
