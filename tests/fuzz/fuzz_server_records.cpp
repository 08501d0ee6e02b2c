// Feeds arbitrary bytes to the server as the streams of three clients: the
// record reader must never read out of bounds or accept a record past its
// caps, and the lobby must survive whatever whole records it is given.
// Every record the server sends must read back as itself.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "server/lobby.h"
#include "server/record_codec.h"
#include "server/record_reader.h"

namespace {

constexpr server::ConnId kClients = 3;

class FakeHost : public server::LobbyHost {
public:
    void Send(server::ConnId conn, const server::Record& r) override {
        if (conn == 0 || conn > kClients) std::abort();
        std::vector<uint8_t> wire = server::EncodeRecord(r);
        server::Record back;
        auto res = server::ParseRecord(wire, {1 << 20, 1 << 24}, back);
        if (res.status != server::ParseStatus::kComplete || res.consumed != wire.size() || !(back == r)) std::abort();
    }
    void Disconnect(server::ConnId conn, std::string_view) override { closing.insert(conn); }
    bool CheckPassword(server::ConnId, server::PasswordWorker::Job job) override {
        // Any non-empty password "matches", so the fuzzer reaches the lobby.
        server::PasswordWorker::Finished f;
        f.ticket = job.ticket;
        f.name = job.name;
        f.registering = job.stored_hash.empty();
        f.ok = !job.password.empty();
        f.new_hash = "$argon2id$v=19$fuzz";
        checked.push_back(f);
        return true;
    }
    void StoreAccount(server::ConnId conn, server::AccountChange change) override {
        if (change.is_new) stored.push_back({conn, std::move(change), true, ""});
    }
    std::set<server::ConnId> closing;
    std::vector<server::PasswordWorker::Finished> checked;
    std::vector<server::AccountWriter::Finished> stored;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The first byte chooses how the bytes are cut into reads.
    size_t chunk = 1 + data[0] % 64;
    std::span<const uint8_t> input(data + 1, size - 1);

    server::AccountBook accounts;
    FakeHost host;
    std::ostringstream log;
    server::Lobby lobby(accounts, host, {}, log);
    server::RecordReader readers[kClients];
    bool open[kClients] = {true, true, true};
    int64_t now = 0;
    for (server::ConnId c = 1; c <= kClients; ++c)
        lobby.OnConnected(c, "127.0.0.1", {"127.0.0.1", "127.0.0.0/24"}, now);

    size_t turn = 0;
    for (size_t pos = 0; pos < input.size(); pos += chunk, ++turn) {
        size_t who = turn % kClients;
        if (!open[who]) continue;
        server::ConnId conn = who + 1;
        readers[who].Append(input.subspan(pos, std::min(chunk, input.size() - pos)));
        server::Record r;
        server::RecordReader::Result res;
        while ((res = readers[who].Next(r)) == server::RecordReader::Result::kRecord) {
            if (r.from.size() > 256 || r.to.size() > 256 || r.payload.size() > 4096) std::abort();
            lobby.OnRecord(conn, r, now);
            for (const auto& f : std::exchange(host.checked, {})) lobby.OnPasswordChecked(f, now);
            for (const auto& f : std::exchange(host.stored, {})) lobby.OnAccountStored(f);
            now += 7;
            lobby.Tick(now);
        }
        if (res == server::RecordReader::Result::kMalformed) host.closing.insert(conn);
        for (server::ConnId gone : std::exchange(host.closing, {})) {
            if (!open[gone - 1]) continue;
            open[gone - 1] = false;
            lobby.OnDisconnected(gone, now);
        }
    }
    return 0;
}
