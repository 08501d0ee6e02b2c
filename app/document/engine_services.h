#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/settings.h"
#include "platform/random.h"
#include "platform/settings_store.h"

namespace app {

// The engine's options kept in the program's settings store. Failed writes
// are not reported, as everywhere in the game.
class StoreSettings final : public engine::Settings {
public:
    explicit StoreSettings(plat::SettingsStore& store) : store_(store) {}

    int32_t ReadInt(std::string_view name, int32_t default_value) const override {
        return store_.ReadInt(name, default_value);
    }
    void WriteInt(std::string_view name, int32_t value) override { store_.WriteInt(name, value); }
    std::string ReadString(std::string_view name, std::string_view default_text) const override {
        return store_.ReadString(name, default_text);
    }
    void WriteString(std::string_view name, std::string_view text) override { store_.WriteString(name, text); }

private:
    plat::SettingsStore& store_;
};

// The engine draws from the program's one generator, so its book picks and
// the music's shuffle share one sequence.
inline int ProgramRandom() { return plat::Random(); }

}  // namespace app
