/*
 * Forwards the music player's mode reports to the parent window as posted messages, using the
 * handles that Create stores.
 */
#include "platform/media/music_window.h"

#include "platform/ui/message_queue.h"

namespace plat {

MusicWindow::MusicWindow()
    : player_([this](int mode) {
          if (parent_ != kNoWindow) PostTo(parent_, kMediaNotifyMode, self_, mode);
      }) {}

bool MusicWindow::Create(Window& parent, int control_id) {
    if (!Window::Create(WindowParams(&parent, Rect{0, 0, 0, 0}, control_id, "music", 0))) return false;
    // Stored before parent_, which the callback tests, so that no report carries an unset self_.
    self_ = Handle();
    parent_ = parent.Handle();
    return true;
}

}  // namespace plat
