// The game server: accounts, the lobby, offers, relayed games and chat.
#include <atomic>
#include <csignal>
#include <iostream>

#include "server/game_server.h"
#include "server/heap_settings.h"
#include "server/server_options.h"

namespace {

// Read by the signal handler: a lock-free atomic, so the handler never sees
// it half written. Stop() only writes to an eventfd, which a handler may do.
std::atomic<server::GameServer*> running{nullptr};
static_assert(std::atomic<server::GameServer*>::is_always_lock_free);

void OnSignal(int) {
    if (server::GameServer* s = running.load()) s->Stop();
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
    server::KeepHeapGrown();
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
    running = nullptr;  // before `server` goes: a late signal finds nobody
    return 0;
}
