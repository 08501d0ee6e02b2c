#pragma once
#include <string>
#include <string_view>

#include "engine/undoable_move.h"

namespace engine {

// One played move of the move list: everything needed to take it back,
// and its text as the list shows it. A plain value.
class LogEntry : public UndoableMove {
public:
    LogEntry() = default;
    LogEntry(const UndoableMove& move, std::string_view text) : UndoableMove(move), my_image_(text) {}

    const std::string& Text() const { return my_image_; }

private:
    std::string my_image_;
};

}  // namespace engine
