#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/secrets/secret_box.h"
#include "temp_config_home.h"
#include "temp_dir.h"

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

TEST(SecretBox, SealedSecretOpensAgainAndIsNotInTheClear) {
    qvtest::TempConfigHome home;
    const auto key_file = plat::SecretBox::KeyFileForSettingsKey("Software\\Brantoft\\Quorvel 20");
    EXPECT_EQ(key_file, home.dir() / "brantoft/quorvel-20.key");
    EXPECT_FALSE(fs::exists(key_file));

    const std::string password = "hunter2 with blanks; and \xE9";
    std::string sealed;
    {
        plat::SecretBox box(key_file);
        auto value = box.Seal(password);
        ASSERT_TRUE(value);
        sealed = *value;
        EXPECT_NE(box.Seal(password), sealed);  // a fresh nonce every time
    }
    EXPECT_TRUE(plat::SecretBox::IsSealed(sealed));
    EXPECT_EQ(sealed.find("hunter2"), std::string::npos);
    EXPECT_EQ(ReadWholeFile(key_file).size(), 32u);
    EXPECT_EQ(ModeOf(key_file), 0600u);
    EXPECT_EQ(ModeOf(key_file.parent_path()), 0700u);

    plat::SecretBox again(key_file);  // a later run reads the same key
    EXPECT_EQ(again.Open(sealed), password);
    EXPECT_EQ(again.Open(*again.Seal("")), "");
}

TEST(SecretBox, ValuesThatDoNotOpenAreAbsent) {
    TempDir dir;
    plat::SecretBox box(dir / "a.key");
    const std::string sealed = *box.Seal("secret");
    std::string flipped = sealed;
    flipped[10] = flipped[10] == 'A' ? 'B' : 'A';
    const std::string cases[] = {
        "secret",                 // never sealed
        "enc1:",                  // nothing inside
        "enc1:!!!not base64!!!",  //
        "enc1:AAAA",              // shorter than nonce and tag
        flipped,                  // damaged
        sealed.substr(0, sealed.size() - 4),
        *plat::SecretBox(dir / "other.key").Seal("secret"),  // another user's key
    };
    for (const auto& value : cases) EXPECT_FALSE(box.Open(value)) << value;
    EXPECT_EQ(box.Open(sealed), "secret");
}

TEST(SecretBox, MissingOrDamagedKeys) {
    TempDir dir;
    const auto key_file = dir / "user.key";
    std::string sealed = *plat::SecretBox(key_file).Seal("secret");

    // Opening never makes a key: with the key gone, the value is absent.
    fs::rename(key_file, dir / "saved.key");
    EXPECT_FALSE(plat::SecretBox(key_file).Open(sealed));
    EXPECT_FALSE(fs::exists(key_file));

    // A damaged key of ours is replaced when sealing; old values stay absent.
    dir.Write("user.key", "short");
    plat::SecretBox box(key_file);
    EXPECT_FALSE(box.Open(sealed));
    auto fresh = box.Seal("new");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(plat::SecretBox(key_file).Open(*fresh), "new");
    EXPECT_EQ(ModeOf(key_file), 0600u);

    // A link in the key's place is not followed and not replaced.
    fs::remove(key_file);
    fs::create_symlink(dir / "saved.key", key_file);
    EXPECT_FALSE(plat::SecretBox(key_file).Seal("x"));
    EXPECT_TRUE(fs::is_symlink(key_file));
}

}  // namespace
