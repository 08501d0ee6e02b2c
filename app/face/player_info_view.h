#pragma once
#include <string>

#include "app/document/document_views.h"
#include "platform/ui/window.h"
#include "toolkit/controls/img_view.h"

namespace app {

// The picture that shows a side (1 White, 0 Black) and who moves it; a kind
// outside the table shows the local player.
std::string PlayerPictureName(int side, int kind);

// The player indicator at a fixed place of the face.
class CPlayerInfoView : public tk::CImgView {
public:
    static constexpr plat::Point kPlace{7, 57};
    static constexpr int kWindowId = 120;

    bool Create(plat::Point origin, plat::Window* frame, int id);
    void SetPlayer(int side, int kind);
};

}  // namespace app
