#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources/resource_pack.h"
#include "platform/settings_store.h"
#include "toolkit/dialog/skin_dialog.h"

namespace app {

// Chooses, for the board, the flat pieces and the perspective pieces, the
// skin pack each is taken from: the packs in folder "skin" and below it
// that offer the part, with a preview of the selected pack's part. Packs
// are read as data and the current folder is never changed. The settings
// change only when the player confirms, by SKINOK or by Enter alike.
class CSkinsDlg : public tk::CSkinDialog {
public:
    // The parts, by the ids of their radio buttons.
    static constexpr int kBoardPart = 2000;
    static constexpr int kPlainPart = 2001;
    static constexpr int kVolumePart = 2002;
    static constexpr int kPreviewId = 100;
    // RGB(45, 72, 149), red in the lowest byte: what a preview shows where
    // no picture lies, and all a part without packs shows.
    static constexpr uint32_t kPreviewColour = 45u | 72u << 8 | 149u << 16;

    CSkinsDlg(plat::Window* parent, tk::Point face_origin, plat::SettingsStore& settings);

    // The pack chosen for a part (a name inside "skin"): the selected entry
    // of its list, or the stored setting when no pack offers the part.
    std::string ChosenName(int part) const;
    // The part whose radio button is on; the board when none is.
    int ShownPart() const;

    // One entry per listed pack, made when first shown.
    std::array<std::vector<std::optional<tk::CSkinImage>>, 3> previews;
    std::vector<std::string> board_names;
    std::vector<std::string> plain_names;
    std::vector<std::string> volume_names;
    int board_index = 0;
    int plain_index = 0;
    int volume_index = 0;
    tk::Size preview_size;
    tk::CImgView* view = nullptr;  // owned by its window

protected:
    int OnButton(const std::string& button_name, int command_id) override;
    int OnOkHook() override;
    void OnViewLine(const std::string& rest) override;
    void OnDestroy() override;

private:
    struct PartList {
        std::vector<std::string>& names;
        int& index;
        std::vector<std::optional<tk::CSkinImage>>& previews;
    };
    PartList Part(int part);
    const std::vector<std::string>& NamesOf(int part) const;
    int IndexOf(int part) const;

    void ScanSkins();
    const tk::CSkinImage& LoadPreview(int part);
    void ShowPreview(int part);
    void Confirm();

    plat::SettingsStore& settings_;
    std::array<std::string, 3> stored_;  // the module settings, as read at the scan
    tk::CSkinImage empty_preview_;
};

// Reads a pack of folder "skin" by its name there; nullopt when it is
// missing, damaged or named outside the folder.
std::optional<plat::ResourcePack> OpenSkinPack(const std::string& name);

}  // namespace app
