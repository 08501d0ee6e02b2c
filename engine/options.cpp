/*
 * Loads preference flags, a music folder and two time controls from a settings store, and writes
 * them back. Setters change only the copy in memory until Save runs, at the latest in the
 * destructor. A time control is stored as a type name plus numbers, so reading resolves the name
 * first and then picks the fields to load. Flag and time control keys come from the same helpers
 * in both directions.
 */
#include "engine/options.h"

#include <cstdio>
#include <string>

namespace engine {

namespace {

// Indexed by the Preference values, so the order must match that enum. The texts are also the
// stored keys: renaming one makes its saved value unreachable.
constexpr std::array<std::string_view, kPreferenceCount> kFlagNames = {
    "Beep After Move", "Beep On Error",   "Can Resign", "Use Book", "Think When Idle",
    "Randomize Moves", "Show Comp. Move", "MP3 Music",  "Speech"};

// The folder is read as "folder" and written as "Folder"; names compare
// without case, so both reach one value.
constexpr std::string_view kFolderReadName = "Preferences/folder";
constexpr std::string_view kFolderWriteName = "Preferences/Folder";

std::string FlagName(size_t i) { return "Preferences/" + std::string(kFlagNames[i]); }

std::string FieldName(int index, std::string_view field) {
    // Any index other than kPrimaryControl selects the secondary group.
    return std::string(index == kPrimaryControl ? "Primary Time Control/" : "Secondary Time Control/") +
           std::string(field);
}

// A stored number: 0 or less becomes `if_not_positive`, above `high` becomes `high`.
int32_t ReadClamped(const Settings& store, const std::string& name, int32_t default_value, int32_t if_not_positive,
                    int32_t high) {
    int32_t v = store.ReadInt(name, default_value);
    // This is not a lower bound in general: with limits 10 and 500, a stored 0 becomes 10 and 900
    // becomes 500, but 5 stays 5.
    if (v <= 0) return if_not_positive;
    return v > high ? high : v;
}

}  // namespace

TimeControl Options::DefaultTimeControl(int index) {
    TimeControl control;
    // The secondary control starts without a limit; the primary keeps what a new TimeControl
    // holds.
    if (index != kPrimaryControl) control.Set(TimeControlType::None, 0, 0);
    return control;
}

Options::Options(Settings& store) : store_(store) {
    controls_[0] = ReadTimeControl(kPrimaryControl);
    controls_[1] = ReadTimeControl(kSecondaryControl);
    // Flags are taken as stored, without clamping; the accessors treat any nonzero value as on.
    for (size_t i = 0; i < flags_.size(); ++i) flags_[i] = store_.ReadInt(FlagName(i), kDefaultPreferences[i]);
    music_folder_ = store_.ReadString(kFolderReadName, kDefaultMusicFolder);
}

Options::~Options() { Save(); }

void Options::Save() {
    WriteTimeControl(kPrimaryControl, controls_[0]);
    WriteTimeControl(kSecondaryControl, controls_[1]);
    for (size_t i = 0; i < flags_.size(); ++i) store_.WriteInt(FlagName(i), flags_[i]);
    store_.WriteString(kFolderWriteName, music_folder_);
}

TimeControl Options::ReadTimeControl(int index) const {
    const TimeControl fallback = DefaultTimeControl(index);
    const std::string name = store_.ReadString(FieldName(index, "Search Type"), TimeControlTypeName(fallback.type));
    std::optional<TimeControlType> type = TimeControlTypeFromName(name);
    // No page sets a primary control without limit, so a stored one is as
    // unusable as an unknown name.
    if (!type || (index == kPrimaryControl && *type == TimeControlType::None)) {
        std::fprintf(stderr, "Consistency check failed: type < 5, Options, line %d\n", __LINE__);
        // The empty field name leaves just the group prefix for the message. The type name is
        // copied into a string because %s needs a terminated one.
        std::fprintf(stderr, "Options: \"%s\" is not a usable search type for %s; using \"%s\"\n", name.c_str(),
                     FieldName(index, "").c_str(), std::string(TimeControlTypeName(fallback.type)).c_str());
        return fallback;
    }

    TimeControl control;
    control.Set(*type, 0, 0);
    switch (*type) {
    case TimeControlType::Ply: control.value = ReadClamped(store_, FieldName(index, "ply"), 2, 1, 10); break;
    case TimeControlType::Time: control.value = ReadClamped(store_, FieldName(index, "Seconds"), 60, 1, 100); break;
    case TimeControlType::Game: control.minutes = ReadClamped(store_, FieldName(index, "Minutes"), 60, 10, 500); break;
    case TimeControlType::Tournament:
        control.value = ReadClamped(store_, FieldName(index, "Moves"), 60, 10, 500);
        control.minutes = ReadClamped(store_, FieldName(index, "Minutes"), 60, 10, 500);
        break;
    case TimeControlType::None: break;
    }
    return control;
}

void Options::WriteTimeControl(int index, const TimeControl& control) {
    const std::string_view type_name = TimeControlTypeName(control.type);
    // A type without a name writes nothing, so the previously stored control stays whole.
    if (type_name.empty()) return;
    store_.WriteString(FieldName(index, "Search Type"), type_name);
    // Fields of other types are left in the store: after a change from Ply to Time, the old "ply"
    // number remains and is read again if Ply returns.
    switch (control.type) {
    case TimeControlType::Ply: store_.WriteInt(FieldName(index, "ply"), control.value); break;
    case TimeControlType::Time: store_.WriteInt(FieldName(index, "Seconds"), control.value); break;
    case TimeControlType::Game: store_.WriteInt(FieldName(index, "Minutes"), control.minutes); break;
    case TimeControlType::Tournament:
        store_.WriteInt(FieldName(index, "Moves"), control.value);
        store_.WriteInt(FieldName(index, "Minutes"), control.minutes);
        break;
    case TimeControlType::None: break;
    }
}

}  // namespace engine
