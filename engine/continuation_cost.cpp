/*
 * Searches the position after a predicted move twice at equal depth, once with the Search object
 * that made the prediction and once with a new one, and keeps both node counts.
 */
#include "engine/continuation_cost.h"

#include "engine/plain_search_host.h"
#include "engine/position_history.h"
#include "engine/search.h"
#include "engine/undoable_move.h"

namespace engine {

namespace {

TimeControl FixedDepth(int plies) {
    TimeControl control;
    control.Set(TimeControlType::Ply, plies, 0);
    return control;
}

}  // namespace

ContinuationCost MeasureContinuation(const Board& position, int prediction_depth, int depth) {
    ContinuationCost cost;
    PlainSearchHost host;
    Search search(host);
    SearchResult prediction;
    const PositionHistory before(position);
    cost.predicted = search.FindBestMove(position, before, FixedDepth(prediction_depth), true, prediction);
    // With no move to play, both node counts stay 0.
    if (cost.predicted.IsNull()) return cost;

    Board after = position;
    PositionHistory history(position);
    // Built before DoMove, while the board still holds the position the move starts from.
    const UndoableMove played(after, cost.predicted);
    after.DoMove(played);
    history.Add(after, played);

    SearchResult continued = prediction;
    cost.reply = search.FindBestMove(after, history, FixedDepth(depth), true, continued);
    cost.continued_nodes = continued.nodes;

    // A separate object and an empty result, so nothing from the prediction carries into this
    // count.
    Search fresh_search(host);
    SearchResult fresh;
    fresh_search.FindBestMove(after, history, FixedDepth(depth), true, fresh);
    cost.fresh_nodes = fresh.nodes;
    return cost;
}

}  // namespace engine
