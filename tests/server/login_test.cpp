// Logging in: registration, passwords, refused names, take-over of a name,
// and the accounts that outlast the server.
#include <sys/stat.h>

#include <fstream>
#include <regex>

#include "server_fixture.h"

namespace servertest {
namespace {

using LoginTest = ServerTest;

std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(LoginTest, NewNameRegistersAndGetsTheListWithItself) {
    auto alice = Join("alice", "secret1");
    ASSERT_TRUE(alice->answer);
    EXPECT_EQ(alice->answer->to, "alice");
    EXPECT_EQ(server::PayloadText(*alice->answer), "alice(0)1\n");
    auto bob = Join("bob");
    EXPECT_EQ(server::PayloadText(*bob->answer), "alice(0)1\nbob(0)1\n");
    // Everybody else hears of the newcomer.
    EXPECT_TRUE(alice->client.ListWhere([](const std::string& l) { return l == "alice(0)1\nbob(0)1\n"; }));
}

// The list that goes to everybody after a change is one text for all, yet
// each copy names its own addressee.
TEST_F(LoginTest, TheListToEverybodyNamesEachAddressee) {
    std::vector<std::unique_ptr<Player>> players;
    for (const char* name : {"alice", "bob", "carol"}) players.push_back(Join(name));
    const std::string everybody = "alice(0)1\nbob(0)1\ncarol(0)1\n";
    for (auto& p : players) {
        std::optional<server::Record> list;
        do {
            list = p->client.Receive();
        } while (list && !(list->Is(Kind::kLogin) && server::PayloadText(*list) == everybody));
        ASSERT_TRUE(list) << p->name;
        EXPECT_EQ(list->to, p->name);
        EXPECT_EQ(list->from, "");
    }
}

TEST_F(LoginTest, PasswordIsCheckedAndMayBeGivenAgainOnTheSameConnection) {
    Join("alice", "secret1");
    Player wrong(Port(), "alice", "guess");
    ASSERT_TRUE(wrong.answer);
    EXPECT_TRUE(wrong.answer->Is(Kind::kPasswordRequired)) << Describe(wrong.answer);
    EXPECT_EQ(wrong.answer->to, "alice");
    wrong.client.SendRecord(server::TextRecord(Kind::kLogin, "alice", "", "secret1"));
    auto r = wrong.client.Receive();
    EXPECT_TRUE(r && r->Is(Kind::kLogin)) << Describe(r);

    Player empty(Port(), "newcomer", "");
    EXPECT_TRUE(empty.answer && empty.answer->Is(Kind::kPasswordRequired)) << "a new name needs a password";
}

TEST_F(LoginTest, UnfitNamesAreRefusedAndTheConnectionStays) {
    const std::string names[] = {
        "", "two words", std::string(33, 'x'), "line\nfeed", std::string("nul\0x", 5), "tab\tname", "nbsp\xA0name"};
    RawClient c(Port());
    for (const std::string& name : names) {
        c.SendRecord(server::TextRecord(Kind::kLogin, name, "", "pw"));
        auto r = c.Receive();
        EXPECT_TRUE(r && r->Is(Kind::kWrongName)) << "'" << name << "': " << Describe(r);
    }
    c.SendRecord(server::TextRecord(Kind::kLogin, std::string(32, 'x'), "", "pw"));
    auto r = c.Receive();
    EXPECT_TRUE(r && r->Is(Kind::kLogin)) << Describe(r);
}

// A name sent in UTF-16 with a character code page 1252 cannot write stands
// for no one: a lone high or low surrogate and a whole pair would all read
// "?A", and three people would share one account.
TEST_F(LoginTest, Utf16NamesWithUnwritableCharactersAreRefused) {
    // A login (kind 0, no category), a UTF-16 name of two units, no "to",
    // then the password "pw" and its zero.
    auto login = [](const char* units) {
        std::string wire("\x00\x00\x00\x00\xFF\xFF\xFE\xFF\x02", 9);
        wire += std::string(units, 4);
        wire += std::string("\x00\x03\x00\x00\x00pw\x00", 8);
        return wire;
    };
    const struct {
        const char* name;
        const char* units;
    } unfit[] = {
        {"lone high surrogate", "\x3D\xD8\x41\x00"},
        {"lone low surrogate", "\x00\xDE\x41\x00"},
        {"omega", "\xA9\x03\x41\x00"},
    };
    RawClient c(Port());
    for (const auto& name : unfit) {
        c.SendBytes(login(name.units));
        auto r = c.Receive();
        EXPECT_TRUE(r && r->Is(Kind::kWrongName)) << name.name << ": " << Describe(r);
    }
    c.SendBytes(login("\xE9\x00\x41\x00"));  // e acute has its byte
    auto r = c.Receive();
    ASSERT_TRUE(r && r->Is(Kind::kLogin)) << Describe(r);
    EXPECT_EQ(r->to,
              "\xE9"
              "A");
}

TEST_F(LoginTest, RepeatedWrongPasswordsCloseTheConnection) {
    Join("alice", "secret1");
    RawClient c(Port());
    for (int i = 0; i < 5; ++i) {
        c.SendRecord(server::TextRecord(Kind::kLogin, "alice", "", "guess"));
        auto r = c.Receive();
        ASSERT_TRUE(r && r->Is(Kind::kPasswordRequired)) << i << ": " << Describe(r);
    }
    EXPECT_TRUE(c.ClosedByServer());
}

// Before its login a connection has no name, so its records would pass
// for the nameless sender they carry as well as for the name they claim.
TEST_F(LoginTest, NothingCountsBeforeALogin) {
    auto alice = Join("alice");
    const Record before_login[] = {
        server::TextRecord(Kind::kChat, "", "", "to everybody"),
        server::TextRecord(Kind::kChat, "", "alice", "to alice"),
        server::TextRecord(Kind::kChat, "alice", "", "not me"),
        server::PlainRecord(Kind::kOffer, "", "alice"),
        server::PlainRecord(Kind::kOffer, "mallory", "alice"),
        server::TextRecord(Kind::kServerInfo, "", "", "TOP20"),
        server::TextRecord(Kind::kServerInfo, "mallory", "", "STATISTIC"),
    };
    RawClient stranger(Port());
    for (const Record& r : before_login) stranger.SendRecord(r);
    // The login comes on the same connection, so it is handled after them.
    stranger.SendRecord(server::TextRecord(Kind::kLogin, "mallory", "", "pw"));
    auto answer = stranger.Receive();
    EXPECT_TRUE(answer && answer->Is(Kind::kLogin)) << "no answer to anything but a login: " << Describe(answer);
    ExpectNothingPending(*alice, stranger, "mallory");
}

TEST_F(LoginTest, ALoginFromANewConnectionTakesTheNameOver) {
    auto first = Join("alice");
    auto second = Join("alice");
    EXPECT_TRUE(first->client.ClosedByServer());
    auto bob = Join("bob");
    ExpectNothingPending(*second, *bob);
}

TEST_F(LoginTest, AccountsSurviveARestartWithSaltedHashesOnly) {
    Join("alice", "secret1");
    Join("bob", "secret1");
    server_->StopServer();
    std::filesystem::path file = server_->DataDir() / "accounts.db";
    std::string bytes = FileText(file);
    EXPECT_EQ(bytes.find("secret1"), std::string::npos);
    EXPECT_EQ(server_->Log().find("secret1"), std::string::npos) << "passwords are never logged";
    // The same password gives two different hashes: each has its own salt.
    std::regex hash("\\$argon2id\\$[A-Za-z0-9$=,+/]+");
    std::vector<std::string> hashes(std::sregex_token_iterator(bytes.begin(), bytes.end(), hash), {});
    ASSERT_EQ(hashes.size(), 2u);
    EXPECT_NE(hashes[0], hashes[1]);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    server_->Restart();
    Player wrong(Port(), "alice", "secret2");
    EXPECT_TRUE(wrong.answer && wrong.answer->Is(Kind::kPasswordRequired));
    Join("alice", "secret1");
}

}  // namespace
}  // namespace servertest
