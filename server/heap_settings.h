#pragma once

namespace server {

// Lets the heap grow in large steps and stay grown. Growing or shrinking it
// takes the process's memory-map lock, which the password workers hold for
// milliseconds at a time as they map and unmap their large hash areas: the
// loop would wait for them in the middle of a round. Call once at the start
// of the program, before the threads.
void KeepHeapGrown();

}  // namespace server
