#pragma once
#include <atomic>
#include <string_view>

#include "platform/media/media_mode.h"
#include "platform/sound/music_player.h"
#include "platform/ui/window.h"

namespace plat {

// The hidden child window that plays background music: a MusicPlayer whose
// reports reach the parent through the queue as kMediaNotifyMode.
class MusicWindow : public Window {
public:
    MusicWindow();
    bool Create(Window& parent, int control_id = 0);

    bool Open(std::string_view stored_path) { return player_.Open(stored_path); }
    bool Play() { return player_.Play(); }
    void Stop() { player_.Stop(); }
    void Close() { player_.Close(); }
    bool Playing() const { return player_.playing(); }

protected:
    void OnDestroy() override { player_.Close(); }

private:
    std::atomic<WindowId> self_{kNoWindow}, parent_{kNoWindow};  // read on the audio thread
    MusicPlayer player_;
};

}  // namespace plat
