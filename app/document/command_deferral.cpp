#include "app/document/command_deferral.h"

#include <algorithm>

namespace app {

bool CommandDeferral::Wait() {
    // Busy until every search on the stack has returned, so a second
    // command in the same handler waits too instead of running inside the
    // unwinding search.
    if (!SearchOnStack() && (waiting_.empty() || releasing_ > 0)) return false;
    // The command waits here rather than in the queue: a modal loop opened
    // inside the search would take it straight back and defer it again for
    // ever, ahead of every click and key meant for the dialog.
    if (std::find(waiting_.begin(), waiting_.end(), last_command_) == waiting_.end()) waiting_.push_back(last_command_);
    return true;
}

bool CommandDeferral::TakePostRequest() {
    if (posted_ || waiting_.empty() || SearchOnStack()) return false;
    posted_ = true;
    return true;
}

std::optional<int> CommandDeferral::TakeNext() {
    posted_ = false;
    // Taken inside a newer search: the command waits for that one as well.
    if (SearchOnStack() || waiting_.empty()) return std::nullopt;
    const int id = waiting_.front();
    waiting_.pop_front();
    ++releasing_;
    return id;
}

}  // namespace app
