/*
 * Runs the engine's turns: BookMove asks the opening book, and Search hands the position to one
 * engine::Search object that is kept between turns. That object calls back through the owned host
 * while it works, so Stop can be called before Search has returned.
 */
#include "app/document/engine_turn.h"

#include <utility>

namespace app {

EngineTurn::EngineTurn(std::unique_ptr<GameSearchHost> host, std::unique_ptr<engine::OpeningBook> books,
                       const engine::SearchSettings& settings)
    : book(std::move(books)),
      host_(std::move(host)),
      settings_(settings),
      search_(std::make_unique<engine::Search>(*host_, settings_)) {
    predicted_move.MakeNull();
}

engine::Move EngineTurn::BookMove(const engine::Board& position, bool use_book) {
    if (!use_book || !book_allowed || !book) return engine::Move::Null();
    return book->BookMove(position);
}

engine::Move EngineTurn::Search(const engine::Board& position, const engine::PositionHistory& history,
                                const engine::TimeControl& control, bool background, engine::SearchResult& result,
                                const engine::SearchSettings& settings) {
    // Rebuilding replaces search_, which would destroy a search still on the call stack, so
    // changed settings wait for a call made while none is running.
    if ((settings.randomize != settings_.randomize || settings.can_resign != settings_.can_resign) &&
        engine::Search::RunningSearches() == 0) {
        search_ = std::make_unique<engine::Search>(*host_, settings);
        settings_ = settings;
    }
    const bool was_running = search_running;
    search_running = true;
    const engine::Move m = search_->FindBestMove(position, history, control, background, result);
    // Restoring the old value instead of false keeps the flag set for an outer search when a
    // nested one returns.
    search_running = was_running;
    return m;
}

void EngineTurn::Stop() {
    if (search_running && search_) search_->Stop();
}

void EngineTurn::Reset() {
    predicted_move.MakeNull();
    book_allowed = true;
    search_result.Clear();
    ponder.done = false;
    reply_from_ponder = false;
}

}  // namespace app
