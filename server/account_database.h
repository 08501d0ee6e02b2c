#pragma once
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "server/account.h"

struct sqlite3;
struct sqlite3_stmt;

namespace server {

// One change to write: a new account, or the new figures of one.
struct AccountChange {
    Account account;
    bool is_new = false;
};

// The accounts on disk: an SQLite database (one row per account, each
// change a small transaction of its own instead of a rewrite of every
// account). The file and its journal are readable by the server's user
// only; a commit is on the disk before Write returns.
class AccountDatabase {
public:
    // Opens the database, making it when missing; a new one takes over the
    // accounts of the earlier text file (`earlier_file`, renamed
    // "<name>.imported" afterwards). Fills `accounts` with every account.
    // Throws AccountFileError when either file is damaged or unusable;
    // neither is then changed.
    static std::unique_ptr<AccountDatabase> Open(const std::filesystem::path& file,
                                                 const std::filesystem::path& earlier_file,
                                                 std::vector<Account>& accounts);
    ~AccountDatabase();
    AccountDatabase(const AccountDatabase&) = delete;
    AccountDatabase& operator=(const AccountDatabase&) = delete;

    // Writes the changes in one transaction: all or none. False with
    // `error` set when they could not be stored (a full disk, say).
    bool Write(std::span<const AccountChange> changes, std::string& error);

private:
    explicit AccountDatabase(sqlite3* db) : db_(db) {}
    void Prepare();
    bool Step(sqlite3_stmt* statement, const AccountChange& change);

    sqlite3* db_;
    sqlite3_stmt* insert_ = nullptr;
    sqlite3_stmt* update_ = nullptr;
};

}  // namespace server
