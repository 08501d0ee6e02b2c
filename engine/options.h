#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/settings.h"
#include "engine/time_control.h"

namespace engine {

// The nine on/off preferences, in the order the preferences dialog copies
// them out and back as one array.
enum class Preference : int {
    BeepAfterMove = 0,
    BeepOnError,
    CanResign,
    UseBook,
    ThinkWhenIdle,
    RandomizeMoves,
    ShowCompMove,
    Mp3Music,
    Speech,
};
inline constexpr int kPreferenceCount = 9;
using Preferences = std::array<int32_t, kPreferenceCount>;

inline constexpr int kPrimaryControl = 0;
inline constexpr int kSecondaryControl = 1;

// The player's preferences and the two search limits. Everything is read
// from the settings when made and written back only by Save, which the
// destructor calls; the settings must outlive the options.
class Options {
public:
    explicit Options(Settings& store);
    virtual ~Options();
    Options(const Options&) = delete;
    Options& operator=(const Options&) = delete;

    void Save();

    // Reads control 0 (primary) or 1 (secondary) from the store, clamped;
    // an unknown stored type gives that control's default.
    TimeControl ReadTimeControl(int index) const;
    // Writes the type's name and only the fields that type uses.
    void WriteTimeControl(int index, const TimeControl& control);

    const TimeControl& GetTimeControl(int index) const { return controls_.at(Slot(index)); }
    void SetTimeControl(const TimeControl& control, int index) { controls_.at(Slot(index)) = control; }

    Preferences GetPreferences() const { return flags_; }
    void SetPreferences(const Preferences& flags) { flags_ = flags; }
    int32_t Flag(Preference p) const { return flags_[static_cast<size_t>(p)]; }
    void SetFlag(Preference p, int32_t on) { flags_[static_cast<size_t>(p)] = on; }

    // A folder path ending in a backslash, relative to the current folder.
    const std::string& MusicFolder() const { return music_folder_; }
    void SetMusicFolder(std::string_view folder) { music_folder_ = folder; }

    bool UseBook() const { return Flag(Preference::UseBook) != 0; }
    bool ThinkWhenIdle() const { return Flag(Preference::ThinkWhenIdle) != 0; }
    bool ShowCompMove() const { return Flag(Preference::ShowCompMove) != 0; }
    bool Speech() const { return Flag(Preference::Speech) != 0; }
    bool RandomizeMoves() const { return Flag(Preference::RandomizeMoves) != 0; }
    // Whether the engine may resign: the player's "Can Resign" preference.
    bool CanResign() const { return Flag(Preference::CanResign) != 0; }

    static TimeControl DefaultTimeControl(int index);
    static constexpr Preferences kDefaultPreferences = {1, 1, 0, 1, 1, 1, 1, 1, 0};
    static constexpr std::string_view kDefaultMusicFolder = "MP3\\GUITAR\\";

private:
    static size_t Slot(int index) { return static_cast<size_t>(index); }

    Settings& store_;
    std::array<TimeControl, 2> controls_;
    Preferences flags_ = kDefaultPreferences;
    std::string music_folder_;
};

}  // namespace engine
