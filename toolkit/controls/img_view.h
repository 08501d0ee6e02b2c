#pragma once
#include "platform/resources/resource_id.h"
#include "platform/ui/window.h"
#include "toolkit/geometry.h"
#include "toolkit/picture/skin_image.h"

namespace tk {

// A child window showing one picture unscaled, at the picture's size when
// the window was made. Made by plat::CreateOwnedWindow as a rule, so the
// window tree owns it.
class CImgView : public plat::Window {
public:
    CImgView() = default;
    explicit CImgView(const plat::ResourceId& picture_name) { picture.LoadJpegResource(picture_name); }

    bool Create(Point top_left, plat::Window* parent, int control_id);
    // Reloads from the program's resources and repaints at once.
    void SetImageName(const plat::ResourceId& picture_name);
    // An exact copy, no repaint.
    void SetImage(const CSkinImage& source) { picture.ResizeFrom(source, -1, -1, 1); }

    CSkinImage picture;

protected:
    bool OnEraseBackground(plat::Canvas& /*canvas*/) override { return true; }
    void OnPaint(plat::Canvas& canvas) override { picture.DrawWhole(canvas); }
};

}  // namespace tk
