#pragma once
#include "platform/ui/message.h"

namespace plat {

// The user-interface thread's queue. Retrieval order: posted messages (FIFO,
// the quit request after them), then input, then paint for invalid windows
// (parents before children), then timer ticks (at most one pending per
// timer). Sending is a direct call and never waits in the queue.

// Thread-safe: any thread may post to a window or to the UI thread itself
// (window kNoWindow). Fails only when the window system is not running.
bool PostTo(WindowId window, MessageCode code, uintptr_t wparam = 0, intptr_t lparam = 0);
bool PostToThread(MessageCode code, uintptr_t wparam = 0, intptr_t lparam = 0);
// Calls the window procedure at once; 0 when the window does not exist.
intptr_t SendTo(WindowId window, MessageCode code, uintptr_t wparam = 0, intptr_t lparam = 0);
// Queues msg::kQuit after the messages already posted.
void RequestQuit(int exit_code);

// Which kinds of message a retrieval may take.
enum RetrieveFilter : unsigned {
    kRetrievePosted = 1,      // posted messages other than descriptor notifications
    kRetrieveDescriptor = 2,  // file-descriptor notifications (sockets)
    kRetrieveInput = 4,
    kRetrievePaint = 8,
    kRetrieveTimer = 16,
    kRetrieveAll = 31,
};

// Removes the next message without waiting; false when there is none.
bool TakeNextMessage(Message& out, unsigned filter = kRetrieveAll);
// Waits for the next message; false when it is msg::kQuit (still stored in out).
bool WaitNextMessage(Message& out, unsigned filter = kRetrieveAll);

}  // namespace plat
