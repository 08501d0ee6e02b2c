/*
 * Checks how the engine options are loaded from the settings store, limited to valid ranges and
 * saved again. Options reads its values through StoreSettings, which wraps a SettingsStore kept in
 * a temporary configuration home. Tests that check saving let the Options object be destroyed
 * first and then look at the store or load a second Options from it. The store has to be opened
 * before Options is built; the last test leaves it closed to show that the defaults then apply and
 * no file appears.
 */
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <optional>
#include <string>

#include "app/document/engine_services.h"
#include "engine/options.h"
#include "engine/time_control_state.h"
#include "platform/settings_store.h"
#include "temp_config_home.h"

namespace {

using engine::Options;
using engine::Preference;
using engine::Preferences;
using engine::TimeControl;
using engine::TimeControlType;
using plat::SettingsStore;
using T = TimeControlType;

// Passed as the default to ReadInt, so getting it back means that the value is not in the store.
// No test stores this number.
constexpr int32_t kMissing = -12345;

// The meaning of value depends on the type: plies for Ply, seconds for Time, moves for Tournament.
// Game uses only minutes, and Tournament uses both numbers.
TimeControl Control(T type, int32_t value, int32_t minutes) {
    TimeControl c;
    c.Set(type, value, minutes);
    return c;
}

class OptionsTest : public ::testing::Test {
protected:
    // The fatal assertion keeps the test body from running when the store cannot be opened.
    void SetUp() override { ASSERT_EQ(store_.Open("Software\\Brantoft\\Quorvel 20"), 0); }

    // The order of these members matters. The temporary home must exist before the store is built
    // and must outlive it, and settings_ refers to store_. Members are built in this order and
    // destroyed in reverse.
    qvtest::TempConfigHome home_;
    SettingsStore store_;
    app::StoreSettings settings_{store_};  // the options as the game keeps them
};

TEST(TimeControlValues, DefaultsAndTypeNames) {
    EXPECT_EQ(TimeControl(), Control(T::Ply, 2, 0));
    const engine::TimeControlState state;
    EXPECT_EQ(state.control, Control(T::Ply, 2, 0));
    EXPECT_EQ(state.period, 0);
    EXPECT_EQ(state.start_move, 0);
    EXPECT_EQ(state.carried_seconds, 0);

    // The order of the names fixes the numeric values of the types, Ply as 0 up to None as 4.
    const char* names[] = {"Ply", "Time", "Game", "Tournament", "None"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(engine::TimeControlTypeName(static_cast<T>(i)), names[i]);
        EXPECT_EQ(engine::TimeControlTypeFromName(names[i]), static_cast<T>(i));
    }
    // Names match exactly: a different case, a trailing space or a line break makes them unknown.
    for (const char* bad : {"ply", "PLY", "Ply ", "", "Blitz", "None\n"}) {
        EXPECT_EQ(engine::TimeControlTypeFromName(bad), std::nullopt) << bad;
    }
    // 5 is one past the last type and gives an empty name.
    EXPECT_EQ(engine::TimeControlTypeName(static_cast<T>(5)), "");
}

TEST_F(OptionsTest, FirstRunGivesTheDefaults) {
    Options options(settings_);
    EXPECT_EQ(options.GetTimeControl(0), Control(T::Ply, 2, 0));
    EXPECT_EQ(options.GetTimeControl(1).GetType(), T::None);
    // The values stand in the order of the names listed in PreferencesAndFolderPersist, so the two
    // zeros are Can Resign and Speech, as the accessors below confirm.
    EXPECT_EQ(options.GetPreferences(), (Preferences{1, 1, 0, 1, 1, 1, 1, 1, 0}));
    EXPECT_EQ(options.MusicFolder(), "MP3\\GUITAR\\");
    EXPECT_TRUE(options.UseBook());
    EXPECT_TRUE(options.ThinkWhenIdle());
    EXPECT_TRUE(options.ShowCompMove());
    EXPECT_TRUE(options.RandomizeMoves());
    EXPECT_FALSE(options.Speech());
    EXPECT_FALSE(options.CanResign());
}

// Plies are held to 1 to 10 and seconds to 1 to 100. Minutes and moves stop at 500, but zero or
// less gives 10 and not the nearest valid number: 5 minutes stay 5, while 0 minutes become 10. A
// Tournament field that is not stored at all counts as 60, which is why storing only Moves 9 gives
// 9 moves in 60 minutes.
TEST_F(OptionsTest, StoredNumbersAreClamped) {
    struct Case {
        int index;
        const char* type;
        const char* field;
        int32_t stored;
        TimeControl expected;
    };
    const Case cases[] = {
        {0, "Ply", "ply", 25, Control(T::Ply, 10, 0)},
        {0, "Ply", "ply", -3, Control(T::Ply, 1, 0)},
        {0, "Ply", "ply", 0, Control(T::Ply, 1, 0)},
        {0, "Ply", "ply", 10, Control(T::Ply, 10, 0)},
        {0, "Ply", "ply", 1, Control(T::Ply, 1, 0)},
        {0, "Time", "Seconds", 0, Control(T::Time, 1, 0)},
        {0, "Time", "Seconds", 500, Control(T::Time, 100, 0)},
        {0, "Time", "Seconds", 100, Control(T::Time, 100, 0)},
        {0, "Game", "Minutes", 0, Control(T::Game, 0, 10)},
        {0, "Game", "Minutes", 5, Control(T::Game, 0, 5)},
        {0, "Game", "Minutes", 900, Control(T::Game, 0, 500)},
        {0, "Game", "Minutes", INT32_MIN, Control(T::Game, 0, 10)},
        {0, "Tournament", "Moves", 0, Control(T::Tournament, 10, 60)},
        {0, "Tournament", "Moves", 9, Control(T::Tournament, 9, 60)},
        {0, "Tournament", "Moves", 501, Control(T::Tournament, 500, 60)},
        {0, "Tournament", "Minutes", -1, Control(T::Tournament, 60, 10)},
        {1, "Game", "Minutes", 501, Control(T::Game, 0, 500)},
        {1, "Tournament", "Moves", 40, Control(T::Tournament, 40, 60)},
        {1, "Ply", "ply", 99, Control(T::Ply, 10, 0)},
    };
    for (const Case& c : cases) {
        const std::string prefix = c.index == 0 ? "Primary Time Control/" : "Secondary Time Control/";
        // Each case needs a home and store of its own. With a shared one, the 501 moves of one
        // Tournament case would still be there for the next, which stores only Minutes and expects
        // the default of 60 moves.
        qvtest::TempConfigHome home;
        SettingsStore store;
        ASSERT_EQ(store.Open("Software\\Brantoft\\Quorvel 20"), 0);
        store.WriteString(prefix + "Search Type", c.type);
        store.WriteInt(prefix + c.field, c.stored);
        app::StoreSettings settings(store);
        EXPECT_EQ(Options(settings).GetTimeControl(c.index), c.expected)
            << c.index << " " << c.type << " " << c.field << " " << c.stored;
    }
}

// All the numbers stored here are within range, so a wrong result means that a field of another
// type was read. Time takes the 30 seconds and leaves minutes at 0, and None ignores the 45
// minutes.
TEST_F(OptionsTest, OnlyTheStoredTypesFieldsAreRead) {
    store_.WriteString("Primary Time Control/Search Type", "Time");
    store_.WriteInt("Primary Time Control/ply", 7);
    store_.WriteInt("Primary Time Control/Seconds", 30);
    store_.WriteInt("Primary Time Control/Minutes", 45);
    store_.WriteString("Secondary Time Control/Search Type", "None");
    store_.WriteInt("Secondary Time Control/Minutes", 45);
    Options options(settings_);
    EXPECT_EQ(options.GetTimeControl(0), Control(T::Time, 30, 0));
    EXPECT_EQ(options.GetTimeControl(1), Control(T::None, 0, 0));
}

TEST_F(OptionsTest, UnknownSearchTypeFallsBackToTheControlsDefault) {
    struct Case {
        int index;
        std::string stored;
        TimeControl expected;
    };
    const Case cases[] = {
        {0, "ply", Control(T::Ply, 2, 0)},
        {0, "TIME", Control(T::Ply, 2, 0)},
        {0, "", Control(T::Ply, 2, 0)},
        {0, "Game ", Control(T::Ply, 2, 0)},
        {0, "None", Control(T::Ply, 2, 0)},  // the primary control always
                                             // has a limit
        {1, "tournament", Control(T::None, 0, 0)},
        {1, "Blitz", Control(T::None, 0, 0)},
    };
    for (const Case& c : cases) {
        qvtest::TempConfigHome home;
        SettingsStore store;
        ASSERT_EQ(store.Open("Software\\Brantoft\\Quorvel 20"), 0);
        const std::string prefix = c.index == 0 ? "Primary Time Control/" : "Secondary Time Control/";
        store.WriteString(prefix + "Search Type", c.stored);
        // These usable numbers must not leak into the fallback: the primary control has to come
        // out as 2 plies, not 7, and the secondary one without minutes.
        store.WriteInt(prefix + "ply", 7);
        store.WriteInt(prefix + "Minutes", 45);
        ::testing::internal::CaptureStderr();
        app::StoreSettings settings(store);
        // The optional lets the object be built while stderr is captured and destroyed at a chosen
        // point further down, before the store is read.
        std::optional<Options> options(std::in_place, settings);
        const std::string report = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(options->GetTimeControl(c.index), c.expected) << '"' << c.stored << '"';
        // The report must give the failed condition and quote the stored name, also when that name
        // is empty or is None for the primary control.
        EXPECT_NE(report.find("type < 5"), std::string::npos) << report;
        EXPECT_NE(report.find('"' + c.stored + '"'), std::string::npos) << report;
        // The other control is untouched.
        EXPECT_EQ(options->GetTimeControl(1 - c.index), Options::DefaultTimeControl(1 - c.index));
        options.reset();
        // Saving replaces the unusable name with the default's.
        EXPECT_EQ(store.ReadString(prefix + "Search Type", "missing"), engine::TimeControlTypeName(c.expected.type));
    }
}

// All rounds share one store, so fields saved for an earlier type are still present when a later
// one is loaded. The values lie inside the limits and must come back unchanged.
TEST_F(OptionsTest, EveryControlTypeSurvivesSaveAndReload) {
    const TimeControl primaries[] = {Control(T::Ply, 5, 0), Control(T::Time, 30, 0), Control(T::Game, 0, 45),
                                     Control(T::Tournament, 40, 120)};
    for (const TimeControl& primary : primaries) {
        // The Tournament round also gives the secondary control a real limit, so that both
        // controls are saved and reloaded with numbers in the same round.
        const TimeControl secondary = primary.type == T::Tournament ? Control(T::Game, 0, 15) : Control(T::None, 0, 0);
        {
            Options options(settings_);
            options.SetTimeControl(primary, 0);
            options.SetTimeControl(secondary, 1);
        }
        Options reread(settings_);
        EXPECT_EQ(reread.GetTimeControl(0), primary);
        EXPECT_EQ(reread.GetTimeControl(1), secondary);
    }
}

TEST_F(OptionsTest, SavingWritesOnlyTheFieldsOfTheType) {
    store_.WriteInt("Primary Time Control/ply", 7);
    {
        Options options(settings_);
        // Game has no field for the 99, so it must not turn up under ply, Seconds or Moves below.
        options.SetTimeControl(Control(T::Game, 99, 45), 0);
    }
    const std::string p = "Primary Time Control/";
    EXPECT_EQ(store_.ReadString(p + "Search Type", ""), "Game");
    EXPECT_EQ(store_.ReadInt(p + "Minutes", kMissing), 45);
    EXPECT_EQ(store_.ReadInt(p + "ply", kMissing), 7);  // older value stays, unread
    EXPECT_EQ(store_.ReadInt(p + "Seconds", kMissing), kMissing);
    EXPECT_EQ(store_.ReadInt(p + "Moves", kMissing), kMissing);
    const std::string s = "Secondary Time Control/";
    // A control of type None stores its type name and no numbers.
    EXPECT_EQ(store_.ReadString(s + "Search Type", ""), "None");
    for (const char* field : {"ply", "Seconds", "Minutes", "Moves"}) {
        EXPECT_EQ(store_.ReadInt(s + field, kMissing), kMissing) << field;
    }
}

TEST_F(OptionsTest, PreferencesAndFolderPersist) {
    // Seven of the nine values differ from the defaults, so a preference that was not saved would
    // show up on reload. Beep On Error and Show Comp. Move keep their default of 1.
    const Preferences chosen = {0, 1, 1, 0, 0, 0, 1, 0, 1};
    {
        Options options(settings_);
        options.SetPreferences(chosen);
        options.SetMusicFolder("Music\\Jazz\\");
    }
    // These are the stored key names, in the order of the values in Preferences. The loop below
    // pairs them by index, so both orders must change together.
    const char* names[] = {"Beep After Move", "Beep On Error",   "Can Resign", "Use Book", "Think When Idle",
                           "Randomize Moves", "Show Comp. Move", "MP3 Music",  "Speech"};
    for (size_t i = 0; i < chosen.size(); ++i) {
        EXPECT_EQ(store_.ReadInt(std::string("Preferences/") + names[i], kMissing), chosen[i]) << names[i];
    }
    // Written as "Folder", read as "folder": one value.
    EXPECT_EQ(store_.ReadString("Preferences/Folder", ""), "Music\\Jazz\\");

    Options reread(settings_);
    EXPECT_EQ(reread.GetPreferences(), chosen);
    EXPECT_EQ(reread.MusicFolder(), "Music\\Jazz\\");
    EXPECT_FALSE(reread.UseBook());
    EXPECT_FALSE(reread.ThinkWhenIdle());
    EXPECT_TRUE(reread.ShowCompMove());
    EXPECT_FALSE(reread.RandomizeMoves());
    EXPECT_TRUE(reread.Speech());
    EXPECT_TRUE(reread.CanResign());
    EXPECT_EQ(reread.Flag(Preference::Mp3Music), 0);
}

TEST(OptionsWithoutStore, DefaultsAndNothingWritten) {
    qvtest::TempConfigHome home;
    // This store is never opened. Options must still work with it, using the defaults.
    SettingsStore closed;
    app::StoreSettings settings(closed);
    {
        Options options(settings);
        EXPECT_EQ(options.GetTimeControl(0), Control(T::Ply, 2, 0));
        // Changing a flag gives the object something to save, so the empty directory below shows
        // that the change was dropped and not merely that nothing had changed.
        options.SetFlag(Preference::Speech, 1);
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.dir()));
}

}  // namespace
