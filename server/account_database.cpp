/*
 * Keeps the accounts in one SQLite table: opens or makes it, hands all accounts to the caller,
 * then writes changes in batches. Open works in a fixed order: read the earlier text file if the
 * database is missing, check the stored version, create the table and import, load, set the
 * earlier file aside, prepare the two statements. Write then reuses those statements for each
 * batch. Trouble during Open throws AccountFileError, while Write returns false with SQLite's
 * message.
 */
#include "server/account_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "server/account_file.h"
#include "server/password_hash.h"
#include "server/player_name.h"

namespace server {
namespace {

// Stored in the database's user_version. SQLite reports 0 there for a fresh database, so 0 means
// no table yet and real versions start at 1.
constexpr int kSchemaVersion = 1;
constexpr const char* kImportedSuffix = ".imported";

// A write-ahead journal lets others read while the server writes (an
// operator's query, say); every commit waits for the disk.
constexpr const char* kSettings = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";
// The INSERT statements name no columns, so they rely on this order. A BLOB never equals a TEXT
// value in SQLite, so a name has to be bound as a blob to be found.
constexpr const char* kSchema =
    "CREATE TABLE accounts(name BLOB PRIMARY KEY, password_hash TEXT NOT NULL, rating INTEGER NOT NULL,"
    " wins INTEGER NOT NULL, losses INTEGER NOT NULL, stalemates INTEGER NOT NULL) WITHOUT ROWID;";

struct Statement {
    sqlite3_stmt* s = nullptr;
    ~Statement() { sqlite3_finalize(s); }
};

[[noreturn]] void Fail(const std::filesystem::path& file, sqlite3* db, const std::string& what) {
    throw AccountFileError(file.string() + ": " + what + (db ? std::string(": ") + sqlite3_errmsg(db) : ""));
}

// SQLite opens a file without reading it, so a file that is not a database is first noticed here.
int UserVersion(sqlite3* db, const std::filesystem::path& file) {
    Statement q;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &q.s, nullptr) != SQLITE_OK ||
        sqlite3_step(q.s) != SQLITE_ROW) {
        Fail(file, db, "not an account database");
    }
    return sqlite3_column_int(q.s, 0);
}

// Fills four parameters in a row from first: 3 to 6 in the INSERT, 1 to 4 in the UPDATE.
void BindFigures(sqlite3_stmt* s, const Account& a, int first) {
    sqlite3_bind_int(s, first, a.rating);
    sqlite3_bind_int(s, first + 1, a.wins);
    sqlite3_bind_int(s, first + 2, a.losses);
    sqlite3_bind_int(s, first + 3, a.stalemates);
}

void BindName(sqlite3_stmt* s, int index, const std::string& name) {
    sqlite3_bind_blob(s, index, name.data(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
}

// Makes the table and takes over the earlier accounts, in one transaction:
// a start that is killed half way leaves no table, and the next one does it again.
void Create(sqlite3* db, const std::filesystem::path& file, const std::vector<Account>& earlier) {
    // IMMEDIATE takes the write lock now, so another writer is met here and not half way through
    // the import.
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) Fail(file, db, "cannot write");
    Statement insert;
    bool ok = sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_prepare_v2(db, "INSERT INTO accounts VALUES(?,?,?,?,?,?)", -1, &insert.s, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < earlier.size(); ++i) {
        const Account& a = earlier[i];
        // A statement that has been stepped must be reset before it accepts new values.
        sqlite3_reset(insert.s);
        BindName(insert.s, 1, a.name);
        sqlite3_bind_text(insert.s, 2, a.password_hash.data(), static_cast<int>(a.password_hash.size()),
                          SQLITE_TRANSIENT);
        BindFigures(insert.s, a, 3);
        ok = sqlite3_step(insert.s) == SQLITE_DONE;
    }
    std::string version = "PRAGMA user_version=" + std::to_string(kSchemaVersion);
    ok = ok && sqlite3_exec(db, version.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
         sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        // Copied first, as ROLLBACK replaces the connection's message.
        std::string why = sqlite3_errmsg(db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw AccountFileError(file.string() + ": cannot be made: " + why);
    }
}

std::vector<Account> Load(sqlite3* db, const std::filesystem::path& file) {
    Statement q;
    if (sqlite3_prepare_v2(db, "SELECT name, password_hash, rating, wins, losses, stalemates FROM accounts", -1, &q.s,
                           nullptr) != SQLITE_OK) {
        Fail(file, db, "not an account database");
    }
    std::vector<Account> accounts;
    int rc;
    while ((rc = sqlite3_step(q.s)) == SQLITE_ROW) {
        Account a;
        a.name.assign(static_cast<const char*>(sqlite3_column_blob(q.s, 0)),
                      static_cast<size_t>(sqlite3_column_bytes(q.s, 0)));
        a.password_hash.assign(reinterpret_cast<const char*>(sqlite3_column_text(q.s, 1)),
                               static_cast<size_t>(sqlite3_column_bytes(q.s, 1)));
        a.rating = sqlite3_column_int(q.s, 2);
        a.wins = sqlite3_column_int(q.s, 3);
        a.losses = sqlite3_column_int(q.s, 4);
        a.stalemates = sqlite3_column_int(q.s, 5);
        if (!IsValidPlayerName(a.name))
            Fail(file, nullptr, "invalid player name in account " + std::to_string(accounts.size() + 1));
        if (!LooksLikePasswordHash(a.password_hash)) Fail(file, nullptr, "invalid password hash of " + a.name);
        accounts.push_back(std::move(a));
    }
    // Any other code means the rows stopped early; without this check a partly read table would
    // pass for the whole.
    if (rc != SQLITE_DONE) Fail(file, db, "cannot be read");
    return accounts;
}

// Whether every account of the earlier file is in `accounts` with the same
// salted hash: then the file was imported. One that was not (put there
// after the database was made, or now unreadable) is left alone.
bool HoldsEvery(const std::vector<Account>& accounts, const std::filesystem::path& earlier_file) {
    std::error_code ec;
    if (!std::filesystem::exists(earlier_file, ec)) return false;
    std::vector<Account> earlier;
    try {
        earlier = ReadAccountFile(earlier_file);
    } catch (const AccountFileError&) {
        return false;
    }
    std::unordered_map<std::string_view, std::string_view> hashes;
    for (const Account& a : accounts) hashes.emplace(a.name, a.password_hash);
    // Only hashes are compared, because games move the figures on after the import and the UPDATE
    // never touches a hash. A file with no accounts passes too, and is set aside.
    return std::all_of(earlier.begin(), earlier.end(), [&](const Account& a) {
        auto it = hashes.find(a.name);
        return it != hashes.end() && it->second == a.password_hash;
    });
}

}  // namespace

std::unique_ptr<AccountDatabase> AccountDatabase::Open(const std::filesystem::path& file,
                                                       const std::filesystem::path& earlier_file,
                                                       std::vector<Account>& accounts) {
    // Read first: a damaged earlier file stops the start before anything is made.
    bool made = !std::filesystem::exists(file);
    std::vector<Account> earlier;
    if (made) earlier = ReadAccountFile(earlier_file);
    // The journal beside it takes the file's permissions.
    int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) Fail(file, nullptr, "cannot be opened");
    close(fd);
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Owned before rc is checked: a failed open normally still returns a handle that has to be
    // closed.
    std::unique_ptr<AccountDatabase> db(new AccountDatabase(raw));
    if (rc != SQLITE_OK) Fail(file, raw, "cannot be opened");
    // Checked before kSettings runs, because switching the journal mode already writes to the
    // file.
    int version = UserVersion(raw, file);
    if (version > kSchemaVersion) Fail(file, nullptr, "made by a newer server");
    if (sqlite3_exec(raw, kSettings, nullptr, nullptr, nullptr) != SQLITE_OK) Fail(file, raw, "cannot be used");
    if (version == 0) {
        // Made now, or by a start that was killed before its first commit.
        if (!made) earlier = ReadAccountFile(earlier_file);
        Create(raw, file, earlier);
    }
    accounts = Load(raw, file);
    // A start killed between the import's commit and the rename left the
    // file in place: this one sets it aside, and imports nothing again.
    if (version == 0 || HoldsEvery(accounts, earlier_file)) {
        // A failed rename is ignored: the accounts are stored, and the next start comes here again
        // through HoldsEvery.
        std::error_code ec;
        if (std::filesystem::exists(earlier_file, ec)) {
            std::filesystem::rename(earlier_file, earlier_file.string() + kImportedSuffix, ec);
        }
        RemoveAccountFileTemporaries(earlier_file);
    }
    db->Prepare();
    return db;
}

// The statements go first, since sqlite3_close refuses while one is open. Both are still null when
// Open throws before Prepare.
AccountDatabase::~AccountDatabase() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(update_);
    sqlite3_close(db_);
}

// Needs the table to exist. A statement that fails to prepare stays null, which Write checks for.
void AccountDatabase::Prepare() {
    sqlite3_prepare_v2(db_, "INSERT INTO accounts VALUES(?,?,?,?,?,?)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "UPDATE accounts SET rating=?, wins=?, losses=?, stalemates=? WHERE name=?", -1, &update_,
                       nullptr);
}

bool AccountDatabase::Step(sqlite3_stmt* s, const AccountChange& change) {
    const Account& a = change.account;
    sqlite3_reset(s);
    if (change.is_new) {
        BindName(s, 1, a.name);
        sqlite3_bind_text(s, 2, a.password_hash.data(), static_cast<int>(a.password_hash.size()), SQLITE_TRANSIENT);
        BindFigures(s, a, 3);
    } else {
        BindFigures(s, a, 1);
        BindName(s, 5, a.name);
    }
    return sqlite3_step(s) == SQLITE_DONE;
}

bool AccountDatabase::Write(std::span<const AccountChange> changes, std::string& error) {
    bool ok = insert_ && update_ && sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    // The first failure ends the loop: if the second of three changes fails, the third is not
    // tried and the first is rolled back.
    for (size_t i = 0; ok && i < changes.size(); ++i) ok = Step(changes[i].is_new ? insert_ : update_, changes[i]);
    ok = ok && sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (ok) return true;
    error = sqlite3_errmsg(db_);
    // SQLite ends the transaction itself after some errors, such as a full disk, and none is open
    // if BEGIN failed. Autocommit is on in both cases, and a ROLLBACK would itself be an error.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

}  // namespace server
