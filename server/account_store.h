#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace server {

struct Account {
    std::string name;
    std::string password_hash;
    int32_t rating = 0;
    int32_t wins = 0;
    int32_t losses = 0;
    int32_t stalemates = 0;
};

class AccountFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The accounts, kept in one text file of the data folder that only the
// server's user can read. Every save replaces the file atomically
// (temporary file, flush to disk, rename), so a crash leaves the old or the
// new file, never half of one.
class AccountStore {
public:
    explicit AccountStore(std::filesystem::path file) : file_(std::move(file)) {}

    // Reads the file; a missing file is an empty store. A damaged file
    // throws AccountFileError naming the line, and is left untouched.
    void Load();
    // Writes every account; false (with `error` set) when the file could
    // not be replaced, which leaves the previous file in place.
    bool Save(std::string* error = nullptr) const;

    Account* Find(const std::string& name);
    const Account* Find(const std::string& name) const;
    Account& Add(Account account);
    const std::map<std::string, Account>& All() const { return accounts_; }
    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    std::map<std::string, Account> accounts_;  // by name, byte order
};

}  // namespace server
