#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "jpeg_fixture.h"
#include "platform/settings_store.h"
#include "platform/ui/headless.h"
#include "platform/ui/loops.h"
#include "temp_dir.h"
#include "test_resources.h"
#include "toolkit/dialog/skin_dialog.h"

namespace tk::test {

// A headless window system, an in-memory resource pack and a settings
// store in a temporary file: what a dialog needs to run in a test.
class UiTest : public ::testing::Test {
protected:
    // A folder of its own: tests of the same name run at once from other
    // suites and other checkouts.
    UiTest() {
        settings.OpenFile(folder_ / "settings");
        Env().settings = &settings;
    }
    ~UiTest() override { Env().settings = nullptr; }

    void AddFace(const std::string& name, int w, int h, uint32_t rgb = 0x406080) {
        resources.AddJpeg(name, SolidJpeg(w, h, rgb));
    }
    // NAME (pressed) and NAME_ (normal), and NAMED when asked.
    void AddButtonPictures(const std::string& name, int w, int h, bool disabled = false) {
        resources.AddJpeg(name, SolidJpeg(w, h, 0xF0C020));
        resources.AddJpeg(name + "_", SolidJpeg(w, h, 0x3050A0));
        if (disabled) resources.AddJpeg(name + "D", SolidJpeg(w, h, 0x808080));
    }

    // Runs the dialog modally; each time the loop would wait with nothing to
    // do, the next action runs; with none left the dialog ends with -99.
    int RunWith(CSkinDialog& dialog, std::deque<std::function<void()>> actions) {
        session.Backend().SetIdleHook([&dialog, &actions]() {
            if (!actions.empty()) {
                auto action = std::move(actions.front());
                actions.pop_front();
                action();
                dialog.Post(plat::msg::kNull);
                return true;
            }
            if (plat::InModalLoop(dialog)) {
                plat::EndModal(dialog, -99);
                dialog.Post(plat::msg::kNull);  // wakes the loop so that it sees the end
                return true;
            }
            return false;
        });
        const int result = dialog.DoModal();
        session.Backend().SetIdleHook(nullptr);
        return result;
    }

    void ClickOn(plat::Window& window) {
        const Rect r = window.ClientRect();
        session.Click(window.ClientToDesktop({r.Width() / 2, r.Height() / 2}));
    }

private:
    TempDir folder_;  // first made, last removed

protected:
    plat::HeadlessSession session{{800, 600}};
    TestResources resources;
    plat::SettingsStore settings;
};

}  // namespace tk::test
