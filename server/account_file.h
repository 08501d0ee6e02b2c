#pragma once
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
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
// A missing file is no accounts. Only a regular file is read (a FIFO or a
// device is refused before it is opened, so a start never blocks on one),
// of at most 64 MiB, in lines of at most 512 bytes, with figures in a sane
// range. Anything else throws AccountFileError saying what was refused, and
// naming the line when there is one.
std::vector<Account> ReadAccountFile(const std::filesystem::path& file);
// The same for the text of such a file; `file` names it in errors.
std::vector<Account> ParseAccountText(std::string_view text, const std::string& file);

// Earlier servers wrote that file through a temporary beside it
// ("accounts.XXXXXX") that a killed write left behind; removes those.
void RemoveAccountFileTemporaries(const std::filesystem::path& file);

}  // namespace server
