/*
 * Keeps accounts by name together with a ranking index and a running total of games. Both are
 * derived from the account's fields, so every change runs in the same order: Forget with the old
 * values, change, Remember with the new ones.
 */
#include "server/account_book.h"

#include <algorithm>
#include <limits>

namespace server {
namespace {

// Credit tells results apart by these exact changes; any other value counts as a stalemate.
constexpr int32_t kWin = 2, kLoss = -2;

// Figures stop at the limits of their type instead of wrapping round.
int32_t Saturated(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

const Account* AccountBook::Find(const std::string& name) const {
    auto it = accounts_.find(name);
    return it == accounts_.end() ? nullptr : &it->second;
}

void AccountBook::Add(Account account) {
    auto it = accounts_.find(account.name);
    if (it != accounts_.end()) {
        Forget(it->second);
        it->second = std::move(account);
    } else {
        it = accounts_.emplace(account.name, std::move(account)).first;
    }
    Remember(it->second);
}

bool AccountBook::Credit(const std::string& name, int32_t change) {
    auto it = accounts_.find(name);
    if (it == accounts_.end()) return false;
    Account& a = it->second;
    Forget(a);
    // Adding in 64 bits keeps the sum from overflowing before it is clamped. A rating of 10 with
    // change -2 becomes 8 and adds a loss.
    a.rating = Saturated(int64_t{a.rating} + change);
    int32_t& count = change == kWin ? a.wins : change == kLoss ? a.losses : a.stalemates;
    count = Saturated(int64_t{count} + 1);
    Remember(a);
    return true;
}

std::vector<const Account*> AccountBook::Ranked(size_t count) const {
    std::vector<const Account*> ranked;
    for (auto it = ranking_.begin(); it != ranking_.end() && ranked.size() < count; ++it) {
        ranked.push_back(&accounts_.at(std::get<2>(*it)));
    }
    return ranked;
}

void AccountBook::Forget(const Account& a) {
    // Accounts without games are never in the ranking, so Ranked leaves them out.
    if (a.Games() > 0) ranking_.erase(KeyOf(a));
    player_games_ -= a.Games();
}

void AccountBook::Remember(const Account& a) {
    if (a.Games() > 0) ranking_.insert(KeyOf(a));
    player_games_ += a.Games();
}

}  // namespace server
