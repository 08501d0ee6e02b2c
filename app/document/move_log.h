#pragma once
#include <string_view>
#include <vector>

#include "engine/log_entry.h"

namespace app {

// The game's moves as the move list shows them, with a current index: the
// number of moves played. Entries at and after it were taken back and can
// be replayed until a new move cuts them off.
class MoveLog {
public:
    // Cuts the list at the current index, then appends and steps past it.
    void Add(const engine::UndoableMove& move, std::string_view text);
    void Clear();
    // False at the start.
    bool StepBack();
    // False at the end.
    bool StepForward();

    int Current() const { return current_; }
    int Count() const { return static_cast<int>(entries_.size()); }
    const engine::LogEntry& Entry(int index) const { return entries_.at(static_cast<size_t>(index)); }
    const std::vector<engine::LogEntry>& Entries() const { return entries_; }

private:
    std::vector<engine::LogEntry> entries_;
    int current_ = 0;
};

}  // namespace app
