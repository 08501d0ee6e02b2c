#pragma once
// The game server of server/ running on a thread of the test, on loopback
// at a free port, with its data in a fresh folder and the cheapest password
// hash (tests log in many times).
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "server/game_server.h"

namespace testsupport {

class RunningServer {
public:
    explicit RunningServer(const std::function<void(server::ServerConfig&)>& adjust = {}) {
        std::string pattern = (std::filesystem::temp_directory_path() / "qvserver.XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        data_ = pattern;
        Launch(adjust);
    }
    ~RunningServer() {
        StopServer();
        std::error_code ec;
        std::filesystem::remove_all(data_, ec);
    }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    uint16_t Port() const { return server_->Port(); }
    const std::filesystem::path& DataDir() const { return data_; }
    server::GameServer& Server() { return *server_; }
    // What the server logged so far; only safe once it has stopped.
    std::string Log() const { return log_.str(); }

    // Stops the server and starts a new one on the same data folder (a
    // restart keeps the accounts).
    void Restart(const std::function<void(server::ServerConfig&)>& adjust = {}) {
        StopServer();
        Launch(adjust);
    }
    void StopServer() {
        if (!server_) return;
        server_->Stop();
        thread_.join();
        server_.reset();
    }

private:
    void Launch(const std::function<void(server::ServerConfig&)>& adjust) {
        server::ServerConfig config;
        config.address = "127.0.0.1";
        config.port = 0;
        config.data_dir = data_;
        config.hash_cost = server::HashCost::kMinimal;
        config.list_interval_ms = 0;
        if (adjust) adjust(config);
        server_ = std::make_unique<server::GameServer>(config, log_);
        std::string error;
        if (!server_->Start(error)) throw std::runtime_error("server did not start: " + error);
        thread_ = std::thread([this] { server_->Run(); });
    }

    std::filesystem::path data_;
    std::ostringstream log_;
    std::unique_ptr<server::GameServer> server_;
    std::thread thread_;
};

}  // namespace testsupport
