#pragma once
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "server/account.h"

namespace server {

// The accounts as the loop reads them: by name, and ranked for the top-20
// page, kept up to date with every change so that no page walks them all.
// The account database behind it is written by the account writer.
class AccountBook {
public:
    const Account* Find(const std::string& name) const;
    // Adds a new account or replaces the one of that name.
    void Add(Account account);
    // Counts one result (+2, +1 or -2) for an account; false when there is
    // no account of that name.
    bool Credit(const std::string& name, int32_t change);

    // Accounts with at least one counted game, best rating first (then
    // more wins, then name), at most `count`.
    std::vector<const Account*> Ranked(size_t count) const;
    size_t Count() const { return accounts_.size(); }
    // Each game counts once for each of its two players.
    int64_t PlayerGames() const { return player_games_; }

private:
    // Orders the ranking: rating and wins negated so that the best come first.
    using RankKey = std::tuple<int64_t, int64_t, std::string>;
    static RankKey KeyOf(const Account& a) { return {-int64_t{a.rating}, -int64_t{a.wins}, a.name}; }
    void Forget(const Account& a);
    void Remember(const Account& a);

    std::map<std::string, Account> accounts_;
    std::set<RankKey> ranking_;
    int64_t player_games_ = 0;
};

}  // namespace server
