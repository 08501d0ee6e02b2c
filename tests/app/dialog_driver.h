#pragma once
// Plays the player's part in the game's modal dialogs, however deep the
// code that opens them: one scripted action every 100 ms of the headless
// clock. A timer, not an idle hook, because a dialog with a focused edit
// never lets its loop fall idle while the caret blinks.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string_view>

#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "platform/ui/window_system.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app::test {

// The ways a player leaves a settings dialog. Only the OK button and Enter
// confirm; an Escape key-down that reaches the dialog itself ends it with
// 0 rather than IDCANCEL.
enum class Ending { OkButton, Enter, CancelButton, Escape, EscapeToDialog };
inline constexpr Ending kEndings[] = {Ending::OkButton, Ending::Enter, Ending::CancelButton, Ending::Escape,
                                      Ending::EscapeToDialog};
inline bool Confirms(Ending ending) { return ending == Ending::OkButton || ending == Ending::Enter; }
inline const char* Describe(Ending ending) {
    static const char* const kNames[] = {"OK", "Enter", "Cancel", "Escape", "Escape to the dialog"};
    return kNames[static_cast<int>(ending)];
}

class DialogDriver {
public:
    explicit DialogDriver(plat::HeadlessSession& session) : session_(session) {}

    // The skinned dialog shown on top, or null.
    static tk::CSkinDialog* Top() {
        const auto& windows = plat::TopLevelWindows();
        for (auto it = windows.rbegin(); it != windows.rend(); ++it)
            if (auto* dialog = dynamic_cast<tk::CSkinDialog*>(*it); dialog && dialog->IsVisible()) return dialog;
        return nullptr;
    }
    template <typename Dialog>
    static Dialog* TopAs() {
        return dynamic_cast<Dialog*>(Top());
    }

    // A click in the middle of the top dialog's button of that name.
    void Press(std::string_view name) {
        tk::CSkinDialog* top = Top();
        ASSERT_NE(top, nullptr) << name;
        tk::CSkinButton* button = top->FindButton(name, 0);
        ASSERT_NE(button, nullptr) << name;
        const plat::Rect r = button->ClientRect();
        session_.Click(button->ClientToDesktop({r.Width() / 2, r.Height() / 2}));
    }
    void Key(plat::Key key, int character = -1) { session_.PressKey(key, 0, character); }
    // Leaves the top dialog; ok and cancel name its two buttons.
    void End(Ending ending, std::string_view ok, std::string_view cancel) {
        switch (ending) {
        case Ending::OkButton: return Press(ok);
        case Ending::Enter: return Key(plat::Key::Enter, '\r');
        case Ending::CancelButton: return Press(cancel);
        case Ending::Escape: return Key(plat::Key::Escape, 27);
        case Ending::EscapeToDialog:
            ASSERT_NE(Top(), nullptr);
            Top()->Send(plat::msg::kKeyDown, static_cast<uintptr_t>(plat::Key::Escape));
            return;
        }
    }

    // Runs `open`, which shows a modal dialog, while the actions play; when
    // they have run out, a dialog still open ends with kAbandoned.
    void Run(const std::function<void()>& open, std::deque<std::function<void()>> actions) {
        plat::Window driver;
        ASSERT_TRUE(driver.Create(plat::WindowParams{}));
        driver.StartTimer(1, kStepMs, [&](plat::Window&, int) {
            if (!actions.empty()) {
                auto action = std::move(actions.front());
                actions.pop_front();
                action();
            } else if (tk::CSkinDialog* top = Top()) {
                plat::EndModal(*top, kAbandoned);
            }
        });
        open();
    }

    static constexpr int kAbandoned = -99;
    static constexpr int kStepMs = 100;

private:
    plat::HeadlessSession& session_;
};

}  // namespace app::test
