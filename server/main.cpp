// The game server: accounts, the lobby, offers, relayed games and chat.
#include "server/server_program.h"

int main(int argc, char** argv) { return server::RunServerProgram(argc, argv); }
