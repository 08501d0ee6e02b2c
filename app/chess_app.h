#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/document/sound_queue.h"
#include "platform/resources/resource_pack.h"
#include "platform/settings_store.h"
#include "platform/sound/sound_thread.h"
#include "platform/ui/command_routing.h"

namespace app {

// Alpha pictures are drawn one pixel narrower on systems older than 4.50.
// Ours is never one of them; the rule stays for what reads the flag.
int OldWindowsFlag(int major, int minor);

// Shows the text of a failed resource lookup in a box captioned "Error".
void ShowLastError(plat::LookupFailure failure);

// The application: opens the settings, starts the sound thread, opens the
// first game and shows it; at exit stops the sound thread. Posting a sound
// and a blocking wait of whole seconds are its services to the game.
class CChessApp : public plat::CommandTarget, public SoundQueue {
public:
    static constexpr const char* kSettingsKey = "Software\\Brantoft\\Quorvel 20";
    static constexpr int kFileNewCommand = 57600;
    static constexpr const char* kSocketsFailed = "Windows sockets initialization failed.";
    static constexpr const char* kNoFirstGame = "quorvel: the game could not be set up: its face or views are missing";
    // The program's exit status when start-up ends it.
    static constexpr int kStartFailed = 1;

    // The steps start-up drives, in its order; tests replace them.
    struct Services {
        std::function<int(plat::SettingsStore& settings)> open_settings;
        std::function<std::unique_ptr<plat::SoundThread>()> start_sound;
        std::function<bool()> init_sockets;
        // Makes the document, the frame and its views; the main window or null.
        std::function<plat::Window*()> open_document;
        std::function<void(plat::Window& main_window)> show_splash;
        std::function<void(const std::string& text)> message_box;
    };

    explicit CChessApp(Services services);
    ~CChessApp() override;
    CChessApp(const CChessApp&) = delete;
    CChessApp& operator=(const CChessApp&) = delete;

    // Nonzero when the program is to run.
    int InitInstance();
    // Start-up, then the main loop until the game ends; the loop's exit code,
    // or kStartFailed (said on stderr) when start-up ends the program.
    int Run();
    // Stops the sound thread: the sound playing is cut short and the thread
    // joined, so nothing plays on while the process ends.
    int ExitInstance();

    // Queues a "WAVE" resource id for the sound thread; never waits.
    void PostSound(int id) override;
    // Blocks for more than n and at most n + 1 seconds, dispatching nothing.
    static void WaitSeconds(int n);

    plat::SettingsStore& settings() { return settings_; }
    plat::Window* main_window() const { return plat::WindowFromId(main_window_); }
    int old_windows() const { return old_windows_; }
    bool OnCommand(int id, int notification, plat::WindowId sender) override;

private:
    Services services_;
    std::unique_ptr<plat::SoundThread> sound_;
    plat::SettingsStore settings_;
    plat::WindowId main_window_ = plat::kNoWindow;
    int old_windows_ = 0;
};

}  // namespace app
