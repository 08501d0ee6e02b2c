#pragma once
#include <deque>
#include <optional>

#include "app/document/command_ids.h"

namespace app {

// The engine searches on the user-interface thread and dispatches messages
// while it searches. A command that changes the game must not run inside
// that search: it waits here, in the order given, and runs once the last
// search of the document on the stack has returned.
class CommandDeferral {
public:
    // The command that asked last; an engine turn stopped by another command
    // finds it changed and does not play its move.
    int LastCommand() const { return last_command_; }
    void SetLastCommand(int id) { last_command_ = id; }

    // A search of the document is running, perhaps several nested ones.
    bool SearchOnStack() const { return searches_ > 0; }
    void EnterSearch() { ++searches_; }
    void LeaveSearch() { --searches_; }

    // Keeps the last command to run after the searches; false when it may
    // run now. A command already waiting waits once, and one given after
    // the searches have returned but before the waiting ones have run waits
    // behind them, so that commands run in the order given.
    bool Wait();
    // True once when commands wait and nothing runs them yet: the caller
    // posts the message that takes them one by one.
    bool TakePostRequest();
    // The next waiting command, when every search has returned; it runs at
    // once when it asks again, until Released.
    std::optional<int> TakeNext();
    void Released() { --releasing_; }
    bool AnyWaiting() const { return !waiting_.empty(); }

private:
    int last_command_ = cmd::kNoCommand;
    int searches_ = 0;
    std::deque<int> waiting_;
    bool posted_ = false;
    int releasing_ = 0;  // waiting commands running now, one inside another
};

}  // namespace app
