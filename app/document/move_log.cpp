/*
 * Keeps the moves and the index that undo and redo shift; stepping leaves the entries alone.
 */
#include "app/document/move_log.h"

namespace app {

void MoveLog::Add(const engine::UndoableMove& move, std::string_view text) {
    // With five entries and index 3, entries 3 and 4 go and the new move becomes entry 3.
    entries_.resize(static_cast<size_t>(current_));
    entries_.emplace_back(move, text);
    current_ = Count();
}

void MoveLog::Clear() {
    entries_.clear();
    current_ = 0;
}

bool MoveLog::StepBack() {
    if (current_ == 0) return false;
    --current_;
    return true;
}

bool MoveLog::StepForward() {
    if (current_ >= Count()) return false;
    ++current_;
    return true;
}

}  // namespace app
