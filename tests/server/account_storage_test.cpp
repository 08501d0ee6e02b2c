// Where the accounts live: what a start finds in the data folder, results
// that outlast a restart, and a disk that fills up.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <regex>

#include "server/password_hash.h"
#include "server_fixture.h"
#include "temp_dir.h"

namespace servertest {
namespace {

class StorageTest : public ServerTest {
protected:
    // The "Accounts:" figure of the statistics page.
    int AccountCount(Player& asker) { return StatisticFigure(Page(asker, "STATISTIC"), "Accounts"); }
};

void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary) << text;
}

std::string Hash(const std::string& password) { return *server::HashPassword(password, server::HashCost::kMinimal); }

// The accounts file of earlier servers, with a temporary that a write
// killed half way left beside it.
TEST_F(StorageTest, AnEarlierAccountsFileIsTakenOverWithItsPasswords) {
    server_->StopServer();
    const std::filesystem::path dir = server_->DataDir();
    std::filesystem::remove(dir / "accounts.db");
    WriteFile(dir / "accounts", "quorvel-server accounts 1\nalice\t" + Hash("secret1") + "\t4\t2\t0\t0\nbob\t" +
                                    Hash("secret2") + "\t-4\t0\t2\t0\n");
    WriteFile(dir / "accounts.k3Jx9Q", "quorvel-server accounts 1\nalice\t$argon2");
    server_->Restart();
    EXPECT_FALSE(std::filesystem::exists(dir / "accounts.k3Jx9Q")) << "the half-written temporary is removed";

    Player wrong(Port(), "alice", "secret2");
    EXPECT_TRUE(wrong.answer && wrong.answer->Is(Kind::kPasswordRequired)) << Describe(wrong.answer);
    auto alice = Join("alice", "secret1"), bob = Join("bob", "secret2");
    EXPECT_EQ(Page(*alice, "TOP20"), "Top20: 1.alice(4) 2.bob(-4)");

    // A result counted now outlasts a restart.
    StartGame(*alice, *bob);
    bob->Send(Kind::kGiveUp, "alice");
    ASSERT_TRUE(alice->client.Next());
    alice.reset();
    bob.reset();
    server_->Restart();
    auto carol = Join("carol");
    EXPECT_EQ(Page(*carol, "TOP20"), "Top20: 1.alice(6) 2.bob(-6)");
    EXPECT_EQ(AccountCount(*carol), 3);
}

// A start killed after the import's commit and before the rename leaves
// the database made and the earlier file in place: the next start sets
// the file aside without importing it again. A file that the database
// does not hold (put there afterwards) is left alone.
TEST_F(StorageTest, AnImportCutBeforeItsRenameIsFinishedOnce) {
    const std::filesystem::path dir = server_->DataDir();
    const std::string earlier = "quorvel-server accounts 1\nalice\t" + Hash("secret1") + "\t4\t2\t0\t0\n";
    server_->StopServer();
    std::filesystem::remove(dir / "accounts.db");
    WriteFile(dir / "accounts", earlier);
    server_->Restart();
    server_->StopServer();
    std::filesystem::rename(dir / "accounts.imported", dir / "accounts");
    WriteFile(dir / "accounts.Zq81xT", "");
    server_->Restart();
    EXPECT_FALSE(std::filesystem::exists(dir / "accounts"));
    EXPECT_EQ(ReadWholeFile(dir / "accounts.imported"), earlier);
    EXPECT_FALSE(std::filesystem::exists(dir / "accounts.Zq81xT"));
    auto alice = Join("alice", "secret1");
    EXPECT_EQ(Page(*alice, "TOP20"), "Top20: 1.alice(4)");
    EXPECT_EQ(AccountCount(*alice), 1);
    alice.reset();

    const std::string stranger = "quorvel-server accounts 1\nmallory\t" + Hash("x") + "\t0\t0\t0\t0\n";
    server_->StopServer();
    WriteFile(dir / "accounts", stranger);
    server_->Restart();
    EXPECT_EQ(ReadWholeFile(dir / "accounts"), stranger);
    auto bob = Join("bob");
    EXPECT_EQ(AccountCount(*bob), 2) << "alice and bob";
}

// An imported hash may ask for any memory and work. The server runs none
// costlier than its own: such an account is kept, but no password opens
// it, and a wrong guess is answered at once instead of holding the
// password workers (and a gigabyte) for seconds.
TEST_F(StorageTest, ImportedHashesCostlierThanTheServersOwnAreNeverRun) {
    const std::filesystem::path dir = server_->DataDir();
    const std::string costly =
        std::regex_replace(Hash("secret1"), std::regex("\\$m=[0-9]+,t=[0-9]+,"), "$$m=1048576,t=20,");
    ASSERT_NE(costly.find("$m=1048576,t=20,p=1$"), std::string::npos) << costly;
    server_->StopServer();
    std::filesystem::remove(dir / "accounts.db");
    WriteFile(dir / "accounts", "quorvel-server accounts 1\nalice\t" + costly + "\t4\t2\t0\t0\nbob\t" +
                                    Hash("secret2") + "\t0\t0\t0\t0\n");
    server_->Restart();
    for (const char* password : {"wrong", "wrong again", "secret1"}) {
        Player alice(Port(), "alice", password);
        EXPECT_TRUE(alice.answer && alice.answer->Is(Kind::kPasswordRequired))
            << password << ": " << Describe(alice.answer);
    }
    auto carol = Join("carol");
    auto bob = Join("bob", "secret2");
    EXPECT_EQ(AccountCount(*bob), 3) << "alice's account is kept";
    server_->StopServer();
    EXPECT_NE(server_->Log().find("account alice kept without a usable password"), std::string::npos) << server_->Log();
}

// Files of this process may not grow past a size while it lives: a write
// past it fails as on a full disk.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FullDisk() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    sighandler_t old_handler_;
};

uintmax_t LargestFile(const std::filesystem::path& dir) {
    uintmax_t largest = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.is_regular_file()) largest = std::max(largest, entry.file_size());
    }
    return largest;
}

TEST_F(StorageTest, RegistrationsThatCannotBeStoredAreRefusedAndNoAcknowledgedOneIsLost) {
    int acknowledged = 0, refused = 0;
    {
        FullDisk full(LargestFile(server_->DataDir()) + 16 * 1024);
        for (int i = 0; i < 200; ++i) {
            Player p(Port(), "n" + std::to_string(i));
            if (p.logged_in) {
                ++acknowledged;
            } else {
                EXPECT_TRUE(p.answer && p.answer->Is(Kind::kPasswordRequired)) << Describe(p.answer);
                ++refused;
            }
        }
    }
    server_->Restart();
    auto counter = Join("counter");
    EXPECT_EQ(AccountCount(*counter), acknowledged + 1);
    EXPECT_GT(refused, 0) << "the disk was full";
}

}  // namespace
}  // namespace servertest
