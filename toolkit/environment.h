#pragma once
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/resources/program_resources.h"
#include "platform/resources/resource_id.h"

namespace plat {
class SettingsStore;
}

namespace tk {

// What the toolkit takes from the program around it. The application fills
// it at start-up; tests replace the parts they need.
struct Environment {
    // The program's own resources; null means plat::ProgramResources().
    const plat::ResourcePack* resources = nullptr;
    // Scroller positions are kept here; null keeps nothing.
    plat::SettingsStore* settings = nullptr;
    // A modal box with an OK button; null uses the platform's message box
    // (stderr while no window system runs).
    std::function<void(const std::string& text)> message_box;
    // The main window's fading notice; returns when it has closed.
    std::function<void(const std::string& text)> show_notice;
    // Alpha-blended drawing one pixel narrower, as on the oldest systems.
    bool old_windows = false;
};

Environment& Env();

const plat::ResourcePack& ProgramPack();
const plat::ResourcePack& PackOf(const plat::ResourcePack* module);
void ShowMessageBox(const std::string& text);

// A resource's bytes, or nothing; no message.
std::span<const uint8_t> FindResource(std::string_view type, const plat::ResourceId& id,
                                      const plat::ResourcePack* module = nullptr);
// A "TXT" resource as text, or nullopt when it is missing.
std::optional<std::string> FindScript(const plat::ResourceId& id);

}  // namespace tk
