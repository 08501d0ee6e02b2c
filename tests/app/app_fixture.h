#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/resources/pack_writer.h"
#include "platform/resources/program_resources.h"
#include "platform/resources/resource_pack.h"
#include "platform/settings_store.h"
#include "platform/ui/command_routing.h"
#include "platform/ui/headless.h"
#include "temp_dir.h"
#include "toolkit/environment.h"

namespace app::test {

// The program's pictures and scripts with some scripts replaced or added,
// installed as the toolkit's resources; message boxes are recorded.
class OverlayResources {
public:
    OverlayResources() : saved_(tk::Env()) {
        tk::Env().message_box = [this](const std::string& text) { messages.push_back(text); };
        Rebuild();
    }
    ~OverlayResources() { tk::Env() = saved_; }
    OverlayResources(const OverlayResources&) = delete;
    OverlayResources& operator=(const OverlayResources&) = delete;

    void SetScript(const std::string& name, const std::string& text) {
        replaced_[plat::UpperAscii(name)] = text;
        Rebuild();
    }
    void RemoveScript(const std::string& name) {
        removed_.push_back(plat::UpperAscii(name));
        Rebuild();
    }
    // Adds a picture under a new name with the bytes of an existing one.
    void AliasPicture(const std::string& name, const std::string& existing) {
        aliases_[name] = existing;
        Rebuild();
    }

    std::vector<std::string> messages;

private:
    void Rebuild() {
        const plat::ResourcePack& program = plat::ProgramResources();
        std::vector<plat::PackInput> inputs;
        for (const plat::ResourceEntry& e : program.entries()) {
            if (plat::UpperAscii(e.type) == "WAVE") continue;
            const std::string name = plat::UpperAscii(e.id.ToString());
            if (plat::UpperAscii(e.type) == "TXT" &&
                (replaced_.count(name) || std::find(removed_.begin(), removed_.end(), name) != removed_.end()))
                continue;
            auto bytes = program.Bytes(e);
            inputs.push_back({e.type, e.id, {bytes.begin(), bytes.end()}});
        }
        for (const auto& [name, text] : replaced_)
            if (std::find(removed_.begin(), removed_.end(), name) == removed_.end())
                inputs.push_back({"TXT", name, {text.begin(), text.end()}});
        for (const auto& [name, existing] : aliases_) {
            auto bytes = program.FindBytes("JPEG", existing);
            inputs.push_back({"JPEG", name, {bytes.begin(), bytes.end()}});
        }
        pack_ = std::make_unique<plat::ResourcePack>(plat::ResourcePack::FromBytes(plat::WritePack(inputs), "test"));
        tk::Env().resources = pack_.get();
    }

    tk::Environment saved_;
    std::map<std::string, std::string> replaced_;
    std::vector<std::string> removed_;
    std::map<std::string, std::string> aliases_;
    std::unique_ptr<plat::ResourcePack> pack_;
};

// A settings store in a file of its own for the test, in a folder no other
// run shares: the store reads its file again when it changes, so a run of the
// same test elsewhere would otherwise write into this one's settings.
class TestSettings {
public:
    TestSettings() { store.OpenFile(folder_.path() / "settings"); }
    const std::filesystem::path& folder() const { return folder_.path(); }

private:
    TempDir folder_;  // first, so that it goes after the store has closed its file

public:
    plat::SettingsStore store;
};

// A view that stands in for one another part builds.
class StandInView : public plat::ViewWindow {
public:
    static StandInView* Make(plat::Window& frame, const plat::Rect& rect, plat::Document* document) {
        auto* view = plat::CreateOwnedWindow<StandInView>([&](StandInView& made) {
            return made.Create({&frame, rect, 0, "", plat::kStyleVisible});
        });
        if (view && document) view->AttachDocument(document);
        return view;
    }
};

}  // namespace app::test
