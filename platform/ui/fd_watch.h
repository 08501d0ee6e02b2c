#pragma once
#include "platform/ui/message.h"

namespace plat {

using FdWatchId = uint32_t;

enum FdEvent : unsigned {
    kFdReadable = 1,
    kFdWritable = 2,
    kFdHangup = 4,  // the peer closed; reported with kFdReadable when asked for
    kFdError = 8,
};

// Turns readiness of a file descriptor into a posted notification on the
// user-interface thread, inside whatever loop runs (main, modal, pump):
// `code` to `target`, wparam = fd, lparam = the FdEvent bits seen.
// A watch that fired rests until its notification has been dispatched or
// RearmFdWatch is called, so one readiness gives one notification; call
// RearmFdWatch after reading when the handler may run a nested loop that
// should see further data. The watch ends with UnwatchFd or its window.
FdWatchId WatchFd(int fd, unsigned events, WindowId target, MessageCode code);
void UnwatchFd(FdWatchId id);
void RearmFdWatch(FdWatchId id);

}  // namespace plat
