#include "server/server_program.h"

#include <atomic>
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "server/game_server.h"
#include "server/heap_settings.h"
#include "server/server_options.h"

namespace server {
namespace {

// Read by the signal handler: a lock-free atomic, so the handler never sees
// it half written. Stop() only writes to an eventfd, which a handler may do.
std::atomic<GameServer*> running{nullptr};
static_assert(std::atomic<GameServer*>::is_always_lock_free);

void OnSignal(int) {
    if (GameServer* s = running.load()) s->Stop();
}

}  // namespace

int RunServerProgram(int argc, char** argv, RoundWatch* watch) {
    std::string message;
    bool help = false;
    auto config = ParseOptions(std::vector<std::string>(argv + 1, argv + argc), message, help);
    if (!config) {
        (help ? std::cout : std::cerr) << message;
        return help ? 0 : 2;
    }
    config->round_watch = watch;
    // A client that vanishes mid-send must not end the server, nor a file
    // that reaches a size limit: that write fails as on a full disk, and
    // the account it held is refused.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    KeepHeapGrown();
    GameServer server(*config, std::cerr);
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

}  // namespace server
