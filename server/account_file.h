#pragma once
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "server/account.h"

namespace server {

class AccountFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text file in which earlier servers kept the accounts (a header line,
// then name TAB hash TAB rating TAB wins TAB losses TAB stalemates). It is
// only read, once, when the account database is made.
//
// A missing file is no accounts. A damaged one throws AccountFileError
// naming the line.
std::vector<Account> ReadAccountFile(const std::filesystem::path& file);

// Earlier servers wrote that file through a temporary beside it
// ("accounts.XXXXXX") that a killed write left behind; removes those.
void RemoveAccountFileTemporaries(const std::filesystem::path& file);

}  // namespace server
