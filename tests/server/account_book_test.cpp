// The accounts as the loop reads them: figures at the limits of their type
// stay there instead of wrapping round, and the ranking and the totals
// stay sound.
#include "server/account_book.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

constexpr int32_t kMost = std::numeric_limits<int32_t>::max();
constexpr int32_t kLeast = std::numeric_limits<int32_t>::min();

TEST(AccountBook, ResultsSaturateAtTheLimits) {
    struct Case {
        const char* what;
        server::Account before;
        int32_t change;
        server::Account after;
    };
    const Case cases[] = {
        {"a win at the top", {"a", "", kMost, kMost, 0, 0}, 2, {"a", "", kMost, kMost, 0, 0}},
        {"a loss at the bottom", {"a", "", kLeast, 0, kMost, 0}, -2, {"a", "", kLeast, 0, kMost, 0}},
        {"a stalemate one short", {"a", "", kMost - 1, 0, 0, kMost - 1}, 1, {"a", "", kMost, 0, 0, kMost}},
    };
    for (const Case& c : cases) {
        server::AccountBook book;
        book.Add(c.before);
        ASSERT_TRUE(book.Credit("a", c.change));
        const server::Account& a = *book.Find("a");
        EXPECT_EQ(a.rating, c.after.rating) << c.what;
        EXPECT_EQ(a.wins, c.after.wins) << c.what;
        EXPECT_EQ(a.losses, c.after.losses) << c.what;
        EXPECT_EQ(a.stalemates, c.after.stalemates) << c.what;
        EXPECT_EQ(book.PlayerGames(), a.Games()) << c.what;
        ASSERT_EQ(book.Ranked(20).size(), 1u) << c.what << ": still ranked";
    }
}

}  // namespace
