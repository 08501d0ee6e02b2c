// The game server: accounts, the lobby, offers, relayed games and chat.
#include <csignal>
#include <iostream>

#include "server/game_server.h"
#include "server/server_options.h"

namespace {

server::GameServer* running = nullptr;

void OnSignal(int) {
    if (running) running->Stop();
}

}  // namespace

int main(int argc, char** argv) {
    std::string message;
    bool help = false;
    auto config = server::ParseOptions(std::vector<std::string>(argv + 1, argv + argc), message, help);
    if (!config) {
        (help ? std::cout : std::cerr) << message;
        return help ? 0 : 2;
    }
    // A client that vanishes mid-send must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    server::GameServer server(*config, std::cerr);
    std::string error;
    if (!server.Start(error)) {
        std::cerr << "server: " << error << '\n';
        return 1;
    }
    running = &server;
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::cout << "listening on " << server.Address() << ':' << server.Port() << std::endl;
    server.Run();
    running = nullptr;
    return 0;
}
