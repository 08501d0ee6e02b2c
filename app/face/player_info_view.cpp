/*
 * Shows which side is to be pictured and who plays it, by turning the two numbers into a picture
 * name and redrawing the indicator with it.
 */
#include "app/face/player_info_view.h"

#include <array>

namespace app {

std::string PlayerPictureName(int side, int kind) {
    static constexpr std::array<const char*, 6> kNames = {"whiteai", "blackai",  "whitepl",
                                                          "blackpl", "whitenet", "blacknet"};
    if (kind < kPlayerEngine || kind > kPlayerRemote) kind = kPlayerLocal;
    // Names come in pairs, White first, one pair for each kind: side 0 with kind 1 gives 1 + 2 * 1
    // = 3, "blackpl". The check above keeps the index inside the six names.
    const int index = (side == 1 ? 0 : 1) + 2 * kind;
    return kNames[static_cast<size_t>(index)];
}

bool CPlayerInfoView::Create(plat::Point origin, plat::Window* frame, int id) {
    picture.LoadJpegResource("whitepl");
    if (!CImgView::Create(kPlace + origin, frame, id)) return false;
    SetText("info");
    return true;
}

void CPlayerInfoView::SetPlayer(int side, int kind) {
    SetImageName(PlayerPictureName(side, kind));
    Show(true);
    Redraw();
}

}  // namespace app
