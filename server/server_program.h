#pragma once

namespace server {

class RoundWatch;

// The server program: reads its options, starts, serves until SIGINT or
// SIGTERM, and returns the exit status (0 stopped, 1 could not start, 2 bad
// options). `watch`, when given, is told of every round of the loop.
int RunServerProgram(int argc, char** argv, RoundWatch* watch = nullptr);

}  // namespace server
