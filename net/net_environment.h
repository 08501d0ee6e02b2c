#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/ui/message_box.h"
#include "platform/ui/window.h"
#include "toolkit/geometry.h"

namespace plat {
class SettingsStore;
}

namespace net {

// What network play takes from the program around it. The composition
// root fills it; tests replace the parts they need.
struct NetEnvironment {
    // The parent of the server dialogs and the main face's origin, where
    // every server dialog is placed.
    plat::Window* main_window = nullptr;
    tk::Point face_origin{};
    // A standard box with two buttons; true for Yes or OK. Null uses the
    // platform's box.
    std::function<bool(const std::string& text, plat::MessageBoxButtons buttons)> ask;
    // Plays a "WAVE" sound without waiting (the reminder).
    std::function<void(int sound_id)> play_sound;
    // The key that seals stored passwords; empty means the one beside the
    // game's settings file.
    std::filesystem::path password_key_file;
};

NetEnvironment& NetEnv();
// The settings store the toolkit was given (null keeps nothing).
plat::SettingsStore* Settings();
bool Ask(const std::string& text, plat::MessageBoxButtons buttons);
// The main window's fading notice; returns once it has closed.
void ShowNotice(const std::string& text);

}  // namespace net
