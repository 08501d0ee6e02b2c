#pragma once

namespace plat {

enum class DescriptorWait { kReady, kTimedOut };

// Waits on the user-interface thread until `fd` shows one of `events`
// (FdEvent bits; errors and hang-ups count as ready) or `timeout_ms` passes
// (negative: no limit). Meanwhile only painting and socket notifications are
// dispatched, so other connections keep being served while user input waits.
// Without a running window system it is a plain poll.
DescriptorWait WaitForDescriptor(int fd, unsigned events, int timeout_ms);

}  // namespace plat
