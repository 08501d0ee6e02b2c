/*
 * Checks how a registry-style key becomes a file path, and which folder that path starts from. The
 * first test runs in a temporary config folder, the second sets HOME and XDG_CONFIG_HOME itself
 * through ScopedEnv, which puts the earlier values back at the end of each scope.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/settings_path.h"
#include "temp_config_home.h"

namespace {

// Sets or clears one variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // Copied into a string, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (const char* old = getenv(name)) old_ = old;
        if (value) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Only the pointer is kept, so the name must outlive this object; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(SettingsFilePath, KeyMapsToOneFileUnderTheConfigFolder) {
    qvtest::TempConfigHome home;
    struct Case {
        const char* key;
        const char* relative;  // empty: refused
    };
    // A leading "Software" is dropped in either case, letters become lower case, a space becomes a
    // hyphen, and a slash or colon becomes an underscore. A ".." part or a missing second part
    // gives an empty path.
    const Case cases[] = {
        {"Software\\Brantoft\\Quorvel 20", "brantoft/quorvel-20.settings"},
        {"SOFTWARE\\Brantoft\\Quorvel 20\\", "brantoft/quorvel-20.settings"},
        {"Brantoft\\Quorvel 20", "brantoft/quorvel-20.settings"},
        {"Software\\A/B\\C:D", "a_b/c_d.settings"},
        {"Software\\x\\..", ""},
        {"Software\\..\\x", ""},
        {"Software", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        const auto path = plat::SettingsPathForKey(c.key);
        if (c.relative[0] == '\0') {
            EXPECT_TRUE(path.empty()) << c.key << " -> " << path;
        } else {
            EXPECT_EQ(path, home.dir() / c.relative) << c.key;
        }
    }
}

TEST(SettingsFilePath, ConfigFolderFallsBackToHome) {
    ScopedEnv home("HOME", "/home/someone");
    {
        // A null value removes the variable, which differs from setting it to an empty string.
        ScopedEnv xdg("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(plat::ConfigHome(), "/home/someone/.config");
    }
    {
        // A relative folder is ignored, as the XDG rules say.
        ScopedEnv xdg("XDG_CONFIG_HOME", "relative/config");
        EXPECT_EQ(plat::ConfigHome(), "/home/someone/.config");
    }
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/tmp/cfg");
        EXPECT_EQ(plat::SettingsPathForKey("Software\\Brantoft\\Quorvel 20"), "/tmp/cfg/brantoft/quorvel-20.settings");
    }
}

}  // namespace
