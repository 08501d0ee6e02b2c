#pragma once
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>

namespace qvtest {

// Points XDG_CONFIG_HOME at a fresh temporary folder for one test and
// removes it afterwards, so no test touches the user's own settings.
class TempConfigHome {
public:
    TempConfigHome() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qv-settings-XXXXXX").string();
        dir_ = mkdtemp(pattern.data());
        if (const char* old = getenv("XDG_CONFIG_HOME")) old_ = old;
        setenv("XDG_CONFIG_HOME", dir_.c_str(), 1);
    }
    ~TempConfigHome() {
        if (old_) {
            setenv("XDG_CONFIG_HOME", old_->c_str(), 1);
        } else {
            unsetenv("XDG_CONFIG_HOME");
        }
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
    }
    TempConfigHome(const TempConfigHome&) = delete;
    TempConfigHome& operator=(const TempConfigHome&) = delete;

    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
    std::optional<std::string> old_;
};

}  // namespace qvtest
