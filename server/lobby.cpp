#include "server/lobby.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "server/password_hash.h"

#include "server/info_pages.h"
#include "server/player_name.h"

namespace server {
namespace {

// A move is the 16-byte image of the mover's move and one zero byte; the
// client reads its bytes 4 to 11 at least.
constexpr size_t kMinMoveBytes = 12;
constexpr size_t kMaxMoveBytes = 64;
constexpr int32_t kWin = 2, kStalemate = 1, kLoss = -2;
// Hosts remembered per account as its owner's: a few, the latest first.
constexpr size_t kKnownHostsPerAccount = 4;
// Failure counts kept before the expired ones are looked for.
constexpr size_t kPruneFailuresAt = 4096;

int32_t ReadInt32(const std::vector<uint8_t>& p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(v);
}

}  // namespace

struct Lobby::Game {
    std::string white, black;
    bool colours_settled = true;  // crossing offers settle them by the first move
    bool white_to_move = true;
    std::optional<int32_t> white_report, black_report;

    bool Has(const std::string& name) const { return name == white || name == black; }
    const std::string& Opponent(const std::string& name) const { return name == white ? black : white; }
    bool ToMove(const std::string& name) const {
        return !colours_settled || (white_to_move ? name == white : name == black);
    }
};

struct Lobby::Session {
    ConnId id = 0;
    std::string address;
    PeerPrefixes from;
    std::string name;  // empty until logged in
    bool asked_to_log_in = false;
    bool logging_in = false;  // a password check runs, or the new account is being stored
    int failed_logins = 0;
    std::shared_ptr<Game> game;  // a game this player has not yet reported the end of
};

Lobby::Lobby(AccountBook& accounts, LobbyHost& host, Settings settings, std::ostream& log)
    : accounts_(accounts), host_(host), settings_(std::move(settings)), log_(log), news_(settings_.news_file) {}

Lobby::~Lobby() = default;

void Lobby::OnConnected(ConnId conn, std::string address, PeerPrefixes from, int64_t now_ms) {
    if (started_ms_ < 0) started_ms_ = now_ms;
    auto s = std::make_unique<Session>();
    s->id = conn;
    s->address = std::move(address);
    s->from = std::move(from);
    sessions_[conn] = std::move(s);
}

bool Lobby::IsLoggingIn(ConnId conn) const {
    auto it = sessions_.find(conn);
    return it != sessions_.end() && it->second->logging_in;
}

bool Lobby::IsLoggedIn(ConnId conn) const {
    auto it = sessions_.find(conn);
    return it != sessions_.end() && !it->second->name.empty();
}

bool Lobby::HasAskedToLogIn(ConnId conn) const {
    auto it = sessions_.find(conn);
    return it != sessions_.end() && it->second->asked_to_log_in;
}

void Lobby::OnRecord(ConnId conn, const Record& r, int64_t now_ms) {
    auto it = sessions_.find(conn);
    if (it == sessions_.end()) return;
    Session& s = *it->second;
    if (s.logging_in) return;  // the event loop holds records back meanwhile
    if (s.name.empty()) {
        if (r.Is(Kind::kLogin)) {
            s.asked_to_log_in = true;
            HandleLogin(s, r, now_ms);
        }
        return;  // nothing else counts before a login
    }
    // Every record names its sender; only the logged-in name may be used.
    if (r.from != s.name) return;
    switch (static_cast<Kind>(r.kind)) {
    case Kind::kOffer: HandleOffer(s, r); break;
    case Kind::kAccept: HandleAccept(s, r); break;
    case Kind::kRefuse: HandleRefuse(s, r); break;
    case Kind::kWithdraw: HandleWithdraw(s, r); break;
    case Kind::kMove: HandleMove(s, r); break;
    case Kind::kGiveUp: HandleGiveUp(s, r); break;
    case Kind::kChat: HandleChat(s, r); break;
    case Kind::kRemind: HandleRemind(s, r); break;
    case Kind::kRating: HandleRating(s, r); break;
    case Kind::kServerInfo: HandleInfo(s, r, now_ms); break;
    default: break;  // a second login, waiting for offers, server kinds, unknown kinds
    }
}

// --- logging in ---

Lobby::Failures& Lobby::Count(FailureMap& map, const std::string& key, int64_t now_ms) {
    // Many hosts may fail once; forget those whose window has passed.
    if (map.size() >= kPruneFailuresAt) {
        std::erase_if(
            map, [&](const auto& entry) { return now_ms - entry.second.last_ms > settings_.failed_login_window_ms; });
    }
    Failures& f = map[key];
    if (now_ms - f.last_ms > settings_.failed_login_window_ms) f.count = 0;
    ++f.count;
    f.last_ms = now_ms;
    return f;
}

bool Lobby::Reached(FailureMap& map, const std::string& key, int limit, int64_t now_ms) {
    auto it = map.find(key);
    if (it == map.end()) return false;
    if (now_ms - it->second.last_ms > settings_.failed_login_window_ms) {
        map.erase(it);
        return false;
    }
    return it->second.count >= limit;
}

bool Lobby::HostBlocked(const Session& s, int64_t now_ms) {
    return Reached(failures_by_host_, s.from.host, settings_.max_failed_logins_per_host, now_ms) ||
           Reached(failures_by_network_, s.from.network, settings_.max_failed_logins_per_network, now_ms);
}

bool Lobby::AccountPaused(const Session& s, const std::string& name, int64_t now_ms) const {
    auto failures = failures_by_account_.find(name);
    if (failures == failures_by_account_.end()) return false;
    const Failures& f = failures->second;
    int over = f.count - settings_.free_failures_per_account;
    if (over < 0 || now_ms - f.last_ms > settings_.failed_login_window_ms) return false;
    auto known = known_hosts_.find(name);
    if (known != known_hosts_.end() && std::ranges::find(known->second, s.from.host) != known->second.end()) {
        return false;
    }
    constexpr int kMaxDoublings = 16;
    int64_t pause =
        std::min(settings_.account_pause_ms << std::min(over, kMaxDoublings), settings_.max_account_pause_ms);
    return now_ms < f.last_ms + pause;
}

void Lobby::RefuseLogin(Session& s, const std::string& name, Check check, int64_t now_ms) {
    // A guess refused unchecked during the account's pause is still a guess
    // from its host; it does not lengthen the pause.
    Count(failures_by_host_, s.from.host, now_ms);
    Count(failures_by_network_, s.from.network, now_ms);
    if (check == Check::kWrongPassword &&
        Count(failures_by_account_, name, now_ms).count == settings_.free_failures_per_account) {
        log_ << "account " << name << ": " << settings_.free_failures_per_account
             << " failed logins; its password is checked more slowly from now\n";
    }
    host_.Send(s.id, PlainRecord(Kind::kPasswordRequired, "", name));
    if (++s.failed_logins >= settings_.max_failed_logins) host_.Disconnect(s.id, "too many failed logins");
}

void Lobby::HandleLogin(Session& s, const Record& r, int64_t now_ms) {
    if (!r.from_exact || !IsValidPlayerName(r.from)) {
        host_.Send(s.id, PlainRecord(Kind::kWrongName, "", r.from));
        return;
    }
    if (HostBlocked(s, now_ms)) {
        log_ << "login refused from " << s.address << ": too many failed logins from its host or network\n";
        host_.Disconnect(s.id, "too many failed logins from this host or network");
        return;
    }
    PasswordWorker::Job job;
    job.ticket = s.id;
    job.name = r.from;
    job.password = PayloadText(r);
    const Account* account = accounts_.Find(r.from);
    if (!account && job.password.empty()) {
        // A new name needs a password to become an account.
        host_.Send(s.id, PlainRecord(Kind::kPasswordRequired, "", r.from));
        return;
    }
    if (account && AccountPaused(s, r.from, now_ms)) {
        WipeSecret(job.password);
        RefuseLogin(s, r.from, Check::kPaused, now_ms);
        return;
    }
    if (account) job.stored_hash = account->password_hash;
    s.logging_in = true;
    if (!host_.CheckPassword(s.id, std::move(job))) {
        // Waiting behind a storm would keep the client without an answer.
        s.logging_in = false;
        RefuseBusy(s, r.from);
    }
}

void Lobby::OnPasswordChecked(const PasswordWorker::Finished& result, int64_t now_ms) {
    auto it = sessions_.find(result.ticket);
    if (it == sessions_.end()) return;  // gone while the hash ran
    Session& s = *it->second;
    s.logging_in = false;
    if (result.turned_away) {
        RefuseBusy(s, result.name);
        return;
    }
    if (result.registering) {
        // Two connections may have registered the same name at once; the
        // first one makes the account.
        if (result.ok && !accounts_.Find(result.name) && registering_.insert(result.name).second) {
            AccountChange change;
            change.account.name = result.name;
            change.account.password_hash = result.new_hash;
            change.is_new = true;
            s.logging_in = true;
            // The login is accepted once the account is on the disk.
            host_.StoreAccount(s.id, std::move(change));
            return;
        }
        host_.Send(s.id, PlainRecord(Kind::kPasswordRequired, "", result.name));
        return;
    }
    if (result.ok) {
        failures_by_account_.erase(result.name);
        Accept(s, result.name);
        return;
    }
    log_ << "wrong password for " << result.name << " from " << s.address << '\n';
    RefuseLogin(s, result.name, Check::kWrongPassword, now_ms);
}

void Lobby::RefuseBusy(Session& s, const std::string& name) {
    log_ << "login of " << name << " from " << s.address << " refused: too many logins wait for their check\n";
    host_.Send(s.id, PlainRecord(Kind::kPasswordRequired, "", name));
}

void Lobby::OnAccountStored(const AccountWriter::Finished& result) {
    const Account& account = result.change.account;
    if (!result.change.is_new) {
        log_ << "results of " << account.name << " not stored: " << result.error << '\n';
        return;
    }
    registering_.erase(account.name);
    if (result.ok) accounts_.Add(account);
    auto it = sessions_.find(result.ticket);
    if (it == sessions_.end()) return;  // gone while the account was stored
    Session& s = *it->second;
    s.logging_in = false;
    if (!result.ok) {
        // Accepting it would lose the account at the next start.
        log_ << "registration of " << account.name << " from " << s.address << " refused: not stored: " << result.error
             << '\n';
        host_.Send(s.id, PlainRecord(Kind::kPasswordRequired, "", account.name));
        return;
    }
    log_ << "registered " << account.name << " from " << s.address << '\n';
    Accept(s, account.name);
}

void Lobby::Accept(Session& s, const std::string& name) {
    // The password proved the name: a login from a new connection takes it
    // over from an old one (a client whose connection dropped unnoticed).
    if (Session* old = Player(name)) {
        Leave(*old);
        host_.Disconnect(old->id, "logged in from another connection");
    }
    s.name = name;
    players_[name] = s.id;
    std::vector<std::string>& known = known_hosts_[name];
    std::erase(known, s.from.host);
    known.insert(known.begin(), s.from.host);
    if (known.size() > kKnownHostsPerAccount) known.pop_back();
    log_ << "login " << name << " from " << s.address << '\n';
    host_.Send(s.id, TextRecord(Kind::kLogin, "", name, PlayerList()));
    list_dirty_ = true;
}

// --- offers ---

void Lobby::HandleOffer(Session& s, const Record& r) {
    if (r.to == s.name || s.game) return;
    Session* peer = Player(r.to);
    if (!peer || peer->game) {
        // Nobody to ask, or busy in a game: the offerer's waiting ends.
        host_.Send(s.id, PlainRecord(Kind::kRefuse, r.to, s.name));
        return;
    }
    auto pending = offers_.find(s.name);
    if (pending != offers_.end() && pending->second != r.to) {
        // One offer at a time: the earlier one is taken back.
        SendTo(pending->second, PlainRecord(Kind::kWithdraw, s.name, pending->second));
    }
    offers_[s.name] = r.to;
    SendTo(r.to, PlainRecord(Kind::kOffer, s.name, r.to));
}

void Lobby::HandleAccept(Session& s, const Record& r) {
    auto offer = offers_.find(r.to);
    if (offer == offers_.end() || offer->second != s.name || s.game) return;
    Session* offerer = Player(r.to);
    if (!offerer || offerer->game) return;
    auto back = offers_.find(s.name);
    bool crossing = back != offers_.end() && back->second == r.to;
    offers_.erase(offer);
    if (crossing) offers_.erase(back);
    SendTo(r.to, PlainRecord(Kind::kAccept, s.name, r.to));
    // The offering player plays White; when both offered at once, whoever
    // moves first.
    StartGame(r.to, s.name, !crossing);
}

void Lobby::HandleRefuse(Session& s, const Record& r) {
    auto offer = offers_.find(r.to);
    if (offer == offers_.end() || offer->second != s.name) return;  // includes the echo to nobody
    offers_.erase(offer);
    SendTo(r.to, PlainRecord(Kind::kRefuse, s.name, r.to));
}

void Lobby::HandleWithdraw(Session& s, const Record& r) {
    auto offer = offers_.find(s.name);
    if (offer == offers_.end() || offer->second != r.to) return;  // includes the echo to nobody
    offers_.erase(offer);
    SendTo(r.to, PlainRecord(Kind::kWithdraw, s.name, r.to));
}

void Lobby::EndOffersOf(const std::string& name) {
    for (auto it = offers_.begin(); it != offers_.end();) {
        if (it->first == name) {
            SendTo(it->second, PlainRecord(Kind::kWithdraw, name, it->second));
        } else if (it->second == name) {
            SendTo(it->first, PlainRecord(Kind::kRefuse, name, it->first));
        } else {
            ++it;
            continue;
        }
        it = offers_.erase(it);
    }
}

// --- games ---

void Lobby::StartGame(const std::string& white, const std::string& black, bool colours_settled) {
    auto game = std::make_shared<Game>();
    game->white = white;
    game->black = black;
    game->colours_settled = colours_settled;
    Player(white)->game = game;
    Player(black)->game = game;
    // Offers still open to or from either player would start a second game.
    EndOffersOf(white);
    EndOffersOf(black);
    ++counters_.games_started;
    list_dirty_ = true;
    log_ << "game " << white << " - " << black << '\n';
}

void Lobby::HandleMove(Session& s, const Record& r) {
    Game* game = s.game.get();
    if (!game || r.to != game->Opponent(s.name) || !game->ToMove(s.name)) return;
    if (r.payload.size() < kMinMoveBytes || r.payload.size() > kMaxMoveBytes) return;
    Session* peer = Player(r.to);
    if (!peer || peer->game.get() != game) return;  // the opponent has already ended this game
    if (!game->colours_settled) {
        if (s.name != game->white) std::swap(game->white, game->black);
        game->colours_settled = true;
    }
    game->white_to_move = s.name != game->white;
    ++counters_.moves_relayed;
    host_.Send(peer->id, r);
}

void Lobby::HandleRemind(Session& s, const Record& r) {
    Game* game = s.game.get();
    if (!game || r.to != game->Opponent(s.name) || !game->ToMove(r.to)) return;
    SendTo(r.to, PlainRecord(Kind::kRemind, s.name, r.to));
}

void Lobby::HandleGiveUp(Session& s, const Record& r) {
    std::shared_ptr<Game> game = s.game;
    if (!game || r.to != game->Opponent(s.name)) return;
    SendTo(r.to, PlainRecord(Kind::kGiveUp, s.name, r.to));
    bool white_gives_up = s.name == game->white;
    Settle(*game, white_gives_up ? kLoss : kWin, white_gives_up ? kWin : kLoss);
}

void Lobby::HandleRating(Session& s, const Record& r) {
    std::shared_ptr<Game> game = s.game;
    if (!game || r.payload.size() < 4) return;
    int32_t change = ReadInt32(r.payload);
    if (change != kWin && change != kStalemate && change != kLoss) return;
    (s.name == game->white ? game->white_report : game->black_report) = change;
    s.game.reset();  // the game is over for this player
    list_dirty_ = true;
    if (!game->white_report || !game->black_report) return;  // the other side confirms later
    int32_t w = *game->white_report, b = *game->black_report;
    bool agree = (w == kStalemate && b == kStalemate) || (w == kWin && b == kLoss) || (w == kLoss && b == kWin);
    if (agree) {
        Settle(*game, w, b);
    } else {
        log_ << "game " << game->white << " - " << game->black << ": results disagree, not counted\n";
    }
}

void Lobby::Settle(Game& game, int32_t white_change, int32_t black_change) {
    for (auto [name, change] : {std::pair{&game.white, white_change}, std::pair{&game.black, black_change}}) {
        if (accounts_.Credit(*name, change)) {
            AccountChange figures;
            figures.account = *accounts_.Find(*name);
            host_.StoreAccount(0, std::move(figures));
        }
        Session* p = Player(*name);
        if (p && p->game.get() == &game) p->game.reset();
    }
    ++counters_.games_settled;
    list_dirty_ = true;
}

// --- chat and information ---

void Lobby::HandleChat(Session& s, const Record& r) {
    Record line = TextRecord(Kind::kChat, s.name, r.to, PayloadText(r));
    if (r.to.empty()) {
        std::vector<ConnId> everybody;
        everybody.reserve(players_.size());
        for (const auto& [name, conn] : players_) everybody.push_back(conn);
        host_.SendToEach(everybody, line);
    } else {
        Session* peer = Player(r.to);
        if (!peer) return;
        host_.Send(peer->id, line);
        // The sender sees what it sent, as with a public line.
        if (peer != &s) host_.Send(s.id, line);
    }
    ++counters_.chat_lines;
}

void Lobby::HandleInfo(Session& s, const Record& r, int64_t now_ms) {
    std::string word = PayloadText(r);
    std::string page;
    if (word == "TOP20") {
        page = Top20Page(accounts_);
    } else if (word == "STATISTIC") {
        ServerFigures f;
        f.online = players_.size();
        for (const auto& [name, conn] : players_) {
            if (sessions_.at(conn)->game) ++f.games_now;
        }
        f.games_now /= 2;
        f.moves_relayed = counters_.moves_relayed;
        f.chat_lines = counters_.chat_lines;
        f.uptime_seconds = (now_ms - started_ms_) / 1000;
        page = StatisticsPage(accounts_, f);
    } else if (word == "NEWS") {
        host_.SendWithPayload(s.id, PlainRecord(Kind::kServerInfo, "", s.name), news_.Payload());
        return;
    } else {
        return;
    }
    host_.Send(s.id, TextRecord(Kind::kServerInfo, "", s.name, page));
}

// --- the player list and leaving ---

std::string Lobby::PlayerList() const {
    std::string list;
    for (const auto& [name, conn] : players_) {
        const Session& s = *sessions_.at(conn);
        const Account* a = accounts_.Find(name);
        list += name + '(' + std::to_string(a ? a->rating : 0) + ')' + (s.game ? '0' : '1') + '\n';
    }
    return list;
}

int64_t Lobby::Tick(int64_t now_ms) {
    if (!list_dirty_) return -1;
    int64_t due = last_list_ms_ + settings_.list_interval_ms;
    if (now_ms < due) return due;
    list_dirty_ = false;
    last_list_ms_ = now_ms;
    std::vector<LobbyHost::Addressee> everybody;
    everybody.reserve(players_.size());
    for (const auto& [name, conn] : players_) everybody.push_back({conn, name});
    host_.SendToEachNamed(everybody, TextRecord(Kind::kLogin, "", "", PlayerList()));
    return -1;
}

void Lobby::Leave(Session& s) {
    if (s.name.empty()) return;
    EndOffersOf(s.name);
    if (std::shared_ptr<Game> game = s.game) {
        const std::string& other = game->Opponent(s.name);
        if (!game->white_report && !game->black_report) {
            // Leaving a game gives it up.
            SendTo(other, PlainRecord(Kind::kGiveUp, s.name, other));
            bool white_leaves = s.name == game->white;
            Settle(*game, white_leaves ? kLoss : kWin, white_leaves ? kWin : kLoss);
        }
        // Otherwise the opponent has already reported a result that this
        // player will never confirm: the game counts for nobody.
        s.game.reset();
    }
    players_.erase(s.name);
    log_ << "logout " << s.name << '\n';
    s.name.clear();
    list_dirty_ = true;
}

void Lobby::OnDisconnected(ConnId conn, int64_t) {
    auto it = sessions_.find(conn);
    if (it == sessions_.end()) return;
    Leave(*it->second);
    sessions_.erase(it);
}

Lobby::Session* Lobby::Player(const std::string& name) {
    auto it = players_.find(name);
    return it == players_.end() ? nullptr : sessions_.at(it->second).get();
}

void Lobby::SendTo(const std::string& name, const Record& r) {
    if (Session* p = Player(name)) host_.Send(p->id, r);
}

}  // namespace server
