#pragma once
// The game's face with the texts of its notices noted; the notices still
// show as the real fading popups, so what waits on them waits as in play.
#include <string>
#include <string_view>
#include <vector>

#include "app/face/main_frame.h"

namespace testsupport {

class NotingFrame : public app::CMainFrame {
public:
    using CMainFrame::CMainFrame;
    void ShowMessage(std::string_view text) override {
        notices.emplace_back(text);
        CMainFrame::ShowMessage(text);
    }
    std::vector<std::string> notices;
};

}  // namespace testsupport
